// Editing an effect's parameters in the running program as a user does, on a 6000 x 4000 photograph: a
// drag of a slider and a value typed into a value box are each one undo step, and an undo back to the saved
// state takes the title's modified mark away again; the wheel turned over a slider or the blend mode's
// combo box, neither of which has the focus, changes nothing. Pictures of every step go to the build
// folder.

#include "ProgramDriving.h"
#include "ProgramFixture.h"

#include "CoreUi/UiDrawableSurface.h"
#include "Model/MDocument.h"
#include "ModelUi/UiDocumentAssemblyItem.h"
#include "Process/MDoubleParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "ProcessUi/UiOperationDescriptorItem.h"
#include "ProcessUi/UiParameterDoubleSpinBox.h"
#include "ProcessUi/UiRealParameter.h"
#include "ProcessUi/UiStringChoiceComboBox.h"
#include "Tarne/MainWindow.h"
#include "Tarne/TarneStartup.h"
#include "Tarne/UiApplication.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDockWidget>
#include <QImage>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <random>

namespace EditingProgram {

using namespace TarneTest;
using NTarne::UiTarneModelWindow;

// A landscape as a camera gives it: a sky that darkens upward over a warm ground, a sun, soft hills, and the
// grain of a sensor on every pixel; written as JPEG.
std::string writePhotograph(const ProgramEnvironment& environment, const std::string& name, int width,
                            int height)
{
    QImage picture(width, height, QImage::Format_RGB32);
    std::mt19937 grain(20240611u);
    std::uniform_int_distribution<int> noise(-6, 6);
    const double horizon = height * 0.55;
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const double hill = horizon + std::sin(x * 0.0011) * height * 0.06 + std::sin(x * 0.0047) * 40;
            double r, g, b;
            if (y < hill) {
                const double up = 1.0 - y / hill;
                r = 150 - 90 * up;
                g = 180 - 80 * up;
                b = 235 - 30 * up;
                const double sun = std::hypot(x - width * 0.7, y - height * 0.2);
                if (sun < height * 0.05)
                    r = g = b = 250;
            } else {
                const double down = (y - hill) / (height - hill);
                r = 120 + 60 * down;
                g = 100 + 30 * down;
                b = 50 + 10 * down;
            }
            const int n = noise(grain);
            row[x] = qRgb(std::clamp(int(r) + n, 0, 255), std::clamp(int(g) + n, 0, 255),
                          std::clamp(int(b) + n, 0, 255));
        }
    }
    const std::string file = environment.path(name);
    EXPECT_TRUE(picture.save(QString::fromStdString(file), "JPEG", 90)) << file;
    return file;
}

// The visible editor of the parameter of that name in the properties.
ProcessUi::UiRealParameter* realEditor(MainWindow* window, const std::string& name)
{
    for (auto* editor : window->propertiesDock()->findChildren<ProcessUi::UiRealParameter*>()) {
        auto parameter = editor->getParameter();
        if (parameter && parameter->getNameValue() == name && editor->slider() &&
            editor->slider()->isVisible())
            return editor;
    }
    return nullptr;
}

QPoint handleCentre(QSlider* slider)
{
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    option.tickPosition = slider->tickPosition();
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center();
}

// The first tile the window shows.
ModelUi::UiDocumentAssemblyItem* firstTile(QWidget* window)
{
    for (auto* tile : window->findChildren<ModelUi::UiDocumentAssemblyItem*>())
        if (tile->isVisible() && tile->getDocument())
            return tile;
    return nullptr;
}

// Whether the canvas shows a picture.
bool canvasShows(QWidget* window)
{
    for (auto* surface : window->findChildren<CoreUi::UiDrawableSurface*>())
        if (surface->isVisible() && surface->getImage())
            return true;
    return false;
}

TEST(ProgramEditing, ASliderDragAndATypedValueAreUndoneToTheSavedStateWithoutTheMark)
{
    ProgramEnvironment environment;
    const std::string photograph = writePhotograph(environment, "valley.jpg", 6000, 4000);
    const std::string saved = environment.path("Projects/valley.tarne");
    std::filesystem::create_directories(environment.path("Projects"));

    AnsweredRun program;
    std::unique_ptr<ModalAnswers>& answers = program.answers;
    const auto scenario = inFirstWindow([&](const FirstWindow& opened) {
        MainWindow* window = opened.window;
        int shot = 0;
        const auto snap = [&](const char* step) {
            QTest::qWait(200);
            EXPECT_FALSE(saveShot(window, QString("editing-%1-%2.png").arg(++shot).arg(step)).isEmpty());
        };

        ASSERT_NO_FATAL_FAILURE(importThroughMenu(*answers, opened.projectWindow, {photograph}, 120000));
        auto project = projectOf(opened.projectWindow);
        ModelUi::UiDocumentAssemblyItem* photo = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (photo = firstTile(window)) != nullptr; }, 10000));
        // The photograph on the canvas, as a click on its tile shows it.
        QTest::mouseClick(photo, Qt::LeftButton, {}, photo->rect().center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return canvasShows(window); }, 120000));
        snap("imported");

        auto* tile = libraryTile(window, QStringLiteral("Effects"), QStringLiteral("Brightness and Contrast"),
                                 QStringLiteral("Adjust"));
        ASSERT_TRUE(tile);
        // The effect goes onto the photograph's layer, and its editor opens in the properties.
        QTest::mouseDClick(tile, Qt::LeftButton);
        ProcessUi::UiRealParameter* editor = nullptr;
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return (editor = realEditor(window, "Brightness")) != nullptr; }, 10000));
        auto brightness = NProcess::MDoubleParameter::Cast(editor->getParameter());
        ASSERT_TRUE(brightness);
        const auto value = [&]() -> double { return brightness->getValue(); };
        snap("effect-added");

        answers->expect(chooseFile(saved));
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CSaveModelAs")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::exists(saved); }, 60000))
            << answers->state();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !showsMark(window); }, 5000))
            << shownTitle(window).toStdString();
        const double start = value();
        snap("saved");

        // The wheel over the slider, which has no focus: the value stays and nothing is marked.
        QSlider* slider = editor->slider();
        {
            const QPointF at = handleCentre(slider);
            QWheelEvent turn(at, slider->mapToGlobal(at), QPoint(), QPoint(0, -360), Qt::NoButton,
                             Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(slider, &turn);
            QTest::qWait(300);
            EXPECT_EQ(value(), start);
            EXPECT_FALSE(showsMark(window)) << shownTitle(window).toStdString();
        }
        // Six notches over the photograph's blend mode, on the way down its properties: still the mode it
        // was, and nothing to undo.
        {
            QTabWidget* properties = tabsOf(window->propertiesDock()->widget());
            ASSERT_TRUE(properties);
            const auto showTab = [&](const QString& name) {
                for (int i = 0; i < properties->count(); ++i)
                    if (properties->tabText(i) == name)
                        QTest::mouseClick(properties->tabBar(), Qt::LeftButton, {},
                                          properties->tabBar()->tabRect(i).center());
            };
            // The photograph selected by a click on the canvas shows its layer's properties.
            for (auto* surface : window->findChildren<CoreUi::UiDrawableSurface*>())
                if (surface->isVisible())
                    QTest::mouseClick(surface->viewport(), Qt::LeftButton, {},
                                      surface->viewport()->rect().center());
            showTab(QStringLiteral("Object"));
            ProcessUi::UiStringChoiceComboBox* blend = nullptr;
            ASSERT_TRUE(QTest::qWaitFor(
                [&] {
                    for (auto* choice :
                         window->propertiesDock()->findChildren<ProcessUi::UiStringChoiceComboBox*>())
                        if (choice->getParameter() && choice->getParameter()->getNameValue() == "Blend" &&
                            choice->comboBox() && choice->comboBox()->isVisible())
                            blend = choice;
                    return blend != nullptr;
                },
                5000));
            auto mode = NProcess::MStringChoiceParameter::Cast(blend->getParameter());
            ASSERT_TRUE(mode);
            const std::string before = mode->getValue();
            QComboBox* box = blend->comboBox();
            for (int notch = 0; notch < 6; ++notch) {
                const QPointF at(box->width() / 2.0, box->height() / 2.0);
                QWheelEvent turn(at, box->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                                 Qt::NoModifier, Qt::NoScrollPhase, false);
                QApplication::sendEvent(box, &turn);
            }
            QTest::qWait(300);
            EXPECT_EQ(mode->getValue(), before);
            EXPECT_EQ(box->currentText().toStdString(), before);
            EXPECT_FALSE(showsMark(window)) << shownTitle(window).toStdString();
            snap("blend-wheel");
            showTab(QStringLiteral("Controls"));
        }
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return (editor = realEditor(window, "Brightness")) != nullptr; }, 5000));
        slider = editor->slider();

        // A drag of the handle: written as it goes, one step when it is let go.
        const QPoint from = handleCentre(slider);
        QTest::mousePress(slider, Qt::LeftButton, {}, from);
        for (int step = 1; step <= 6; ++step) {
            QTest::mouseMove(slider, from + QPoint(step * 12, 0));
            QTest::qWait(30);
        }
        QTest::mouseRelease(slider, Qt::LeftButton, {}, from + QPoint(72, 0));
        ASSERT_NE(value(), start) << "the drag moved the value";
        ASSERT_TRUE(QTest::qWaitFor([&] { return showsMark(window); }, 5000))
            << shownTitle(window).toStdString();
        snap("dragged");
        ASSERT_TRUE(clickMenuEntry(window, "menuEdit", byCommand("CUndoModel")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return value() == start; }, 5000)) << value();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !showsMark(window); }, 5000))
            << "undone to the saved state: " << shownTitle(window).toStdString();
        snap("drag-undone");
        ASSERT_TRUE(clickMenuEntry(window, "menuEdit", byCommand("CRedoModel")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return showsMark(window) && value() != start; }, 5000));
        ASSERT_TRUE(clickMenuEntry(window, "menuEdit", byCommand("CUndoModel")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return !showsMark(window) && value() == start; }, 5000))
            << shownTitle(window).toStdString();

        // A value typed into the box and entered: one step, undone to the saved state.
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return (editor = realEditor(window, "Brightness")) != nullptr; }, 5000));
        ASSERT_NO_FATAL_FAILURE(typeIntoBox(window, editor->valueBox(), QStringLiteral("12.5")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(value() - 12.5) < 1e-9; }, 5000)) << value();
        EXPECT_TRUE(QTest::qWaitFor([&] { return showsMark(window); }, 5000));
        snap("typed");
        ASSERT_TRUE(clickMenuEntry(window, "menuEdit", byCommand("CUndoModel")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return value() == start; }, 5000)) << value();
        EXPECT_TRUE(QTest::qWaitFor([&] { return !showsMark(window); }, 5000))
            << "undone to the saved state: " << shownTitle(window).toStdString();
        snap("typed-undone");
        EXPECT_FALSE(project->getModifiedValue());
        ASSERT_TRUE(quitThroughMenu(window));
    });
    program.hooks.splashWait = [](unsigned long) {};
    EXPECT_TRUE(program.run(scenario));
}

} // namespace EditingProgram
