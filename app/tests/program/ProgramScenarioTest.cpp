// A user's session with the image editor, driven through the program's menus and widgets: a picture is
// imported and shown on the canvas, its layer clicked shows its editor in the properties, an effect is
// added from the operation library, the picture's layer is moved and turned on the canvas with the mouse,
// undone and redone from the Edit menu, the project saved and the frame exported as a PNG file; the project
// is closed and opened again, and the program quits. The saved project and the exported file are then read
// back. A picture of the editor at every step goes to the build folder.

#include "ProgramDriving.h"
#include "ProgramFixture.h"

#include "CoreUi/UiDrawableSurface.h"
#include "CoreUi/UiTabWidget.h"
#include "CoreUi/UiWidget.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocument.h"
#include "Model/MDocumentAssembly.h"
#include "ModelUi/UiDocumentComposition.h"
#include "Process/MDoubleParameter.h"
#include "Process/MOperation.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MPositionParameter.h"
#include "Process/MSizeParameter.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"
#include "Runtime/MLibrary.h"
#include "Runtime/MPackage.h"
#include "Runtime/MPackageManager.h"
#include "Runtime/MPlugin.h"
#include "Serialization/MSerializerFactory.h"
#include "Tarne/MainWindow.h"
#include "Tarne/TarneStartup.h"
#include "Tarne/UiApplication.h"
#include "Tarne/UiTarneApplication.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDockWidget>
#include <QDoubleSpinBox>
#include <QGraphicsProxyWidget>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolBox>
#include <cstdio>

#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using namespace TarneTest;
using NTarne::MTarneModel;
using NTarne::UiTarneApplication;
using NTarne::UiTarneModelWindow;

template <typename T> T* visibleChild(QWidget* root, const char* className)
{
    for (T* child : root->findChildren<T*>())
        if (child->isVisible() && (!className || child->inherits(className)))
            return child;
    return nullptr;
}

// The control in the row of the label with the text, in the dialog's parameter list.
template <typename T> T* controlBeside(QWidget* dialog, const QString& label)
{
    for (auto* text : dialog->findChildren<QLabel*>()) {
        if (text->text() != label || !text->isVisible())
            continue;
        const int row = text->mapTo(dialog, text->rect().center()).y();
        T* best = nullptr;
        for (T* control : text->parentWidget()->findChildren<T*>()) {
            const QPoint middle = control->mapTo(dialog, control->rect().center());
            if (control->isVisible() && std::abs(middle.y() - row) < 8 &&
                (!best || middle.x() < best->mapTo(dialog, best->rect().center()).x()))
                best = control;
        }
        if (best)
            return best;
    }
    return nullptr;
}

// Clicks the tab with the text as a user would; its index, -1 when there is none.
int clickTab(QTabWidget* tabs, const QString& text)
{
    for (int i = 0; i < tabs->count(); ++i)
        if (tabs->tabText(i) == text) {
            QTest::mouseClick(tabs->tabBar(), Qt::LeftButton, {}, tabs->tabBar()->tabRect(i).center());
            return i;
        }
    return -1;
}

std::vector<std::string> operationTypes(const NModel::MDocument::Shared& document)
{
    std::vector<std::string> types;
    auto sequence = document ? document->getOperationSequence() : nullptr;
    for (uint64_t i = 0; sequence && i < sequence->getOperationCount(); ++i)
        types.push_back(sequence->getOperation(i)->getType()->getNameValue());
    return types;
}

NModel::MDocument::Shared firstDocument(const MTarneModel::Shared& project)
{
    auto compositions = project ? project->getModelCompositions() : nullptr;
    auto composition = compositions ? compositions->getItem(0) : nullptr;
    for (const auto& assembly :
         composition ? composition->getAssemblyValues() : std::vector<NModel::MDocumentAssembly::Shared>())
        if (assembly && assembly->getDocumentCount() > 0)
            return assembly->getDocument(0);
    return nullptr;
}

// The document's first operation placed by a position: the layer of the imported picture.
NProcess::MOperation::Shared imageLayer(const NModel::MDocument::Shared& document)
{
    auto sequence = document ? document->getOperationSequence() : nullptr;
    for (uint64_t i = 0; sequence && i < sequence->getOperationCount(); ++i)
        if (sequence->getOperation(i)->getParameter("Position"))
            return sequence->getOperation(i);
    return nullptr;
}

} // namespace

TEST(ProgramScenario, ImportsEditsSavesExportsAndReopensAPicture)
{
    ProgramEnvironment environment;
    const std::string picture = environment.writePicture("quay.png", 96, 64);
    const std::string saved = environment.path("Projects/quay.tarne");
    std::filesystem::create_directories(environment.path("Projects"));
    const std::string exportFolder = environment.path("Export");
    const std::string exported = exportFolder + "/quay.png";
    std::vector<std::string> reopenedTypes;

    AnsweredRun program;
    std::unique_ptr<ModalAnswers>& answers = program.answers;
    std::function<void(QWidget*)> scenario = [&](QWidget* mainWidget) {
        auto* application = qobject_cast<UiTarneApplication*>(mainWidget);
        UiTarneModelWindow* projectWindow = shownProjectWindow(mainWidget);
        ASSERT_TRUE(application && projectWindow);
        MainWindow* window = projectWindow->mainWindow();
        int shot = 0;
        const auto snap = [&](const char* step) {
            QTest::qWait(100);
            EXPECT_FALSE(saveShot(window, QString("scenario-%1-%2.png").arg(++shot).arg(step)).isEmpty());
        };
        snap("start");

        // Every plug-in library of the installation is open in the running program, and the packages
        // they name are active (the paint UI package defines no types of its own).
        std::set<std::string> open;
        std::vector<std::string> problems;
        auto plugins = NReflection::MPackageManager::Singleton()->getPlugins();
        for (const auto& plugin :
             plugins ? plugins->getValues() : std::vector<NReflection::MPlugin::Shared>()) {
            for (const auto& message : plugin->getMessages())
                problems.push_back(message);
            auto libraries = plugin->getLibraries();
            for (uint64_t i = 0; libraries && i < libraries->getItemCount(); ++i)
                if (auto library = libraries->getItem(i); library && library->isOpen())
                    open.insert(std::filesystem::weakly_canonical(library->getPath()).string());
            auto packages = plugin->getPackages();
            for (const auto& package :
                 packages ? packages->getValues() : std::vector<NReflection::MPackage::Shared>())
                if (!package->getIsActiveValue())
                    problems.push_back(package->getNameValue() + " is not active");
        }
        EXPECT_TRUE(problems.empty()) << ::testing::PrintToString(problems);
        ASSERT_FALSE(environment.plugins().empty());
        for (const std::string& shipped : environment.plugins())
            EXPECT_TRUE(
                open.count(std::filesystem::weakly_canonical(environment.installDir() + shipped).string()))
                << shipped;

        // Import: the picture through the file dialog becomes the project's document.
        ASSERT_NO_FATAL_FAILURE(importThroughMenu(*answers, projectWindow, {picture}, 120000));
        snap("imported");

        // A click on the document's tile shows its frame on the canvas.
        QWidget* tile = visibleChild<QWidget>(window, "ModelUi::UiDocumentAssemblyItem");
        ASSERT_TRUE(tile);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        CoreUi::UiDrawableSurface* surface = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                surface = visibleChild<CoreUi::UiDrawableSurface>(window, nullptr);
                return surface && surface->getImage();
            },
            10000));
        snap("canvas");
        auto* composition = visibleChild<ModelUi::UiDocumentComposition>(window, nullptr);
        ASSERT_TRUE(composition && composition->getCurrentFrame());
        const auto frame = composition->getCurrentFrame();
        const auto document = firstDocument(projectOf(projectWindow));
        ASSERT_TRUE(document);
        const auto layer = imageLayer(document);
        ASSERT_TRUE(layer);
        const auto context =
            NProcess::MOperationContext::Create(layer, frame->getDocumentFrame(document), frame, nullptr);
        QWidget* object = nullptr;
        for (QWidget* widget : surface->getWidgets())
            if (widget->inherits("NImage::UiDrawableImageObject"))
                object = widget;
        ASSERT_TRUE(object);
        QGraphicsProxyWidget* proxy = surface->findProxy(object);
        ASSERT_TRUE(proxy);
        // The imported picture fills its canvas: scene units are canvas pixels at this size.
        ASSERT_EQ(surface->getResolution(), 100);
        EXPECT_EQ(proxy->pos(), QPointF(0, 0));
        EXPECT_EQ(proxy->size(), QSizeF(96, 64));
        // Halved, as typed into its Size field, so that the gestures below move and turn it within the
        // canvas.
        {
            const auto size = NProcess::MSizeParameter::Cast(layer->getParameter("Size"));
            ASSERT_TRUE(size);
            const auto model = projectOf(projectWindow);
            auto* transactions = NReflection::MTransactionManager::Singleton().get();
            ASSERT_TRUE(transactions->beginTransaction(model, 4713));
            size->setAbsoluteValue({48, 32}, context);
            ASSERT_TRUE(transactions->endTransaction(model, 4713));
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return proxy->pos() == QPointF(24, 16); }, 5000))
            << proxy->pos().x() << "," << proxy->pos().y();
        EXPECT_EQ(proxy->size(), QSizeF(48, 32));

        // A click on the layer selects it: the properties' Object tab shows the layer's own editor, with
        // its parameters in rows.
        QTabWidget* properties = nullptr;
        if (auto* panel = qobject_cast<CoreUi::UiTabWidget*>(window->propertiesDock()->widget()))
            properties = panel->tabWidget();
        ASSERT_TRUE(properties);
        const int objectTab = clickTab(properties, "Object");
        ASSERT_GE(objectTab, 0);
        auto* objectPages = qobject_cast<QStackedWidget*>(properties->widget(objectTab));
        ASSERT_TRUE(objectPages);
        const auto layerEditor = [&]() -> QWidget* {
            auto* page = qobject_cast<CoreUi::UiWidget*>(objectPages->currentWidget());
            auto descriptor = page ? page->getWidget() : nullptr;
            return descriptor && descriptor->getDataObject() == layer && !page->isHidden() ? page : nullptr;
        };
        EXPECT_FALSE(layerEditor());
        QTest::mouseClick(surface->viewport(), Qt::LeftButton, {}, surface->mapFromScene(QPointF(48, 32)));
        ASSERT_TRUE(QTest::qWaitFor([&] { return layerEditor() != nullptr; }, 3000));
        const QPointer<QWidget> editor = layerEditor();
        const int pages = objectPages->count();
        ASSERT_TRUE(editor->isVisible());
        for (const char* name : {"Position", "Size", "Rotate"})
            EXPECT_TRUE(controlBeside<QDoubleSpinBox>(editor, name)) << name;
        // Position in percent of the canvas: the centre of the canvas.
        const auto shownX = [&] {
            auto* box = editor ? controlBeside<QDoubleSpinBox>(editor, "Position") : nullptr;
            return box ? box->value() : -1.0;
        };
        EXPECT_NEAR(shownX(), 50, 0.05);
        snap("object-selected");

        // An effect from the operation library: the Negative tile of the Photo Effects page, added with a
        // double click.
        QTabWidget* libraries = nullptr;
        for (auto* tabs : window->librariesDock()->findChildren<QTabWidget*>())
            if (tabs->isVisible())
                libraries = tabs;
        ASSERT_TRUE(libraries);
        ASSERT_GE(clickTab(libraries, "Effects"), 0);
        auto* toolBox = visibleChild<QToolBox>(libraries, nullptr);
        ASSERT_TRUE(toolBox);
        int page = -1;
        for (int i = 0; i < toolBox->count(); ++i)
            if (toolBox->itemText(i) == "Photo Effects")
                page = i;
        ASSERT_GE(page, 0);
        for (auto* button : toolBox->findChildren<QAbstractButton*>())
            if (button->text() == "Photo Effects")
                QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_EQ(toolBox->currentIndex(), page);
        QWidget* negative = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                for (auto* label : toolBox->widget(page)->findChildren<QLabel*>())
                    if (label->text() == "Negative" && label->isVisible())
                        negative = label->parentWidget();
                return negative != nullptr;
            },
            3000));
        snap("library");
        const auto sequence = document->getOperationSequence();
        ASSERT_EQ(sequence->getOperationCount(), 1u);
        QTest::mouseDClick(negative, Qt::LeftButton);
        ASSERT_EQ(sequence->getOperationCount(), 2u);
        EXPECT_EQ(sequence->getOperation(1)->getType()->getNameValue(), "OImageInvert");
        // The canvas shows the picture inverted: its first pixel, dark blue (0, 0, 128), turns light.
        const auto shown = [&](int x, int y) {
            const QImage* image = surface->getImage();
            return image && x < image->width() && y < image->height() ? QColor::fromRgba(image->pixel(x, y))
                                                                      : QColor();
        };
        EXPECT_TRUE(QTest::qWaitFor([&] { return shown(25, 17).red() > 200; }, 10000))
            << shown(25, 17).name().toStdString();
        snap("effect-added");
        // The properties turned to the effect's editor; the layer's editor is one click away.
        EXPECT_EQ(properties->tabText(properties->currentIndex()), QStringLiteral("Controls"));
        ASSERT_EQ(clickTab(properties, "Object"), objectTab);

        // At a zoom of 600 percent a canvas pixel is 6 screen pixels: the zoom is typed in its box.
        QSpinBox* zoom = surface->getZoomSpinBox();
        zoom->selectAll();
        QTest::keyClicks(zoom, "600");
        QTest::keyClick(zoom, Qt::Key_Enter);
        ASSERT_EQ(surface->getZoomScale(), 600);
        QWidget* viewport = surface->viewport();
        const auto onScreen = [&](QPointF scenePoint) { return surface->mapFromScene(scenePoint); };
        // A drag of the left button on the canvas in steps; the picture is taken before the release.
        const auto gesture = [&](QPoint from, QPoint to, const char* step) {
            QTest::mousePress(viewport, Qt::LeftButton, {}, from);
            // An object that is not selected yet follows the pointer only after a moment.
            QTest::qWait(350);
            for (int i = 1; i <= 6; ++i)
                QTest::mouseMove(viewport, from + (to - from) * i / 6);
            QTest::qWait(50);
            snap(step);
            QTest::mouseRelease(viewport, Qt::LeftButton, {}, to);
        };
        const auto position = NProcess::MPositionParameter::Cast(layer->getParameter("Position"));
        const auto rotate = NProcess::MDoubleParameter::Cast(layer->getParameter("Rotate"));
        ASSERT_TRUE(position && rotate);
        const auto centre = [&] { return position->getAbsoluteValue(context); };
        EXPECT_DOUBLE_EQ(centre().x, 48);
        EXPECT_DOUBLE_EQ(centre().y, 32);

        // Move: the object's middle dragged by 60 by 30 screen pixels, 10 by 5 canvas pixels.
        const QPoint middle = onScreen(QPointF(48, 32));
        gesture(middle, middle + QPoint(60, 30), "moving");
        EXPECT_NEAR(centre().x, 58, 1e-6);
        EXPECT_NEAR(centre().y, 37, 1e-6);
        EXPECT_EQ(proxy->pos(), QPointF(34, 21));
        // Selected again by the drag, the layer's editor page is shown again, not made anew, and shows
        // where the layer went.
        EXPECT_EQ(layerEditor(), editor.data());
        EXPECT_EQ(objectPages->count(), pages);
        EXPECT_TRUE(QTest::qWaitFor([&] { return std::abs(shownX() - 58.0 / 96 * 100) < 0.05; }, 3000))
            << shownX();
        // The rendered frame follows: the object now covers (34, 21) to (82, 53).
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return shown(80, 51).alpha() == 255 && shown(27, 18).alpha() == 0; }, 10000))
            << shown(80, 51).alpha() << " " << shown(27, 18).alpha();
        snap("moved");

        // Turn: the rotation handle, 4 handles of 2 canvas pixels above the middle, dragged to the right of
        // the middle turns the object to 90 degrees about its middle.
        gesture(onScreen(QPointF(58, 37 - 4.5 * 2)), onScreen(QPointF(78, 37)), "turning");
        EXPECT_DOUBLE_EQ(rotate->getValue(context), 90);
        EXPECT_NEAR(centre().x, 58, 1e-6);
        // Turned, it covers (42, 13) to (74, 61).
        const auto showsTurned = [&] { return shown(58, 15).alpha() == 255 && shown(78, 37).alpha() == 0; };
        EXPECT_TRUE(QTest::qWaitFor(showsTurned, 10000))
            << shown(58, 15).alpha() << " " << shown(78, 37).alpha();
        snap("turned");

        // Undo takes back the turn, the whole gesture; redo gives it again.
        ASSERT_TRUE(clickMenuEntry(window, "menuEdit", byCommand("CUndoModel")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return rotate->getValue(context) == 0; }, 3000));
        EXPECT_NEAR(centre().x, 58, 1e-6);
        EXPECT_TRUE(QTest::qWaitFor(
            [&] { return shown(78, 37).alpha() == 255 && shown(58, 15).alpha() == 0; }, 10000));
        snap("undone");
        ASSERT_TRUE(clickMenuEntry(window, "menuEdit", byCommand("CRedoModel")));
        EXPECT_TRUE(QTest::qWaitFor([&] { return rotate->getValue(context) == 90; }, 3000));
        EXPECT_TRUE(QTest::qWaitFor(showsTurned, 10000));
        snap("redone");

        // Save As, through its file dialog.
        answers->expect(chooseFile(saved));
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CSaveModelAs")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::is_regular_file(saved); }, 120000));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !projectOf(projectWindow)->getModifiedValue(); }, 5000));

        // Export of the frame as a PNG file at half its size, through the export's dialog.
        answers->expect([&](QWidget* modal) {
            if (!modal->inherits("ProcessUi::UiCommandDialog"))
                return false;
            auto* folder = controlBeside<QLineEdit>(modal, "Directory");
            auto* format = controlBeside<QComboBox>(modal, "Format");
            auto* resize = controlBeside<QComboBox>(modal, "Resize");
            EXPECT_TRUE(folder && format && resize);
            if (!folder || !format || !resize)
                return false;
            folder->selectAll();
            QTest::keyClicks(folder, QString::fromStdString(exportFolder));
            // Tab, not Return: Return would press the dialog's default button at once.
            QTest::keyClick(folder, Qt::Key_Tab);
            format->setCurrentIndex(format->findText(".png"));
            resize->setCurrentIndex(resize->findText("Scale"));
            auto* scale = controlBeside<QDoubleSpinBox>(modal, "Scale");
            EXPECT_TRUE(scale && QTest::qWaitFor([&] { return scale->isEnabled(); }, 3000));
            if (scale) {
                scale->selectAll();
                QTest::keyClicks(scale, "0.5");
                QTest::keyClick(scale, Qt::Key_Tab);
            }
            QTest::qWait(100);
            EXPECT_FALSE(saveShot(modal, QString("scenario-%1-export-dialog.png").arg(++shot)).isEmpty());
            QAbstractButton* ok = nullptr;
            for (auto* button : modal->findChildren<QPushButton*>())
                if (button->text() == "OK")
                    ok = button;
            EXPECT_TRUE(ok);
            if (ok)
                QTest::mouseClick(ok, Qt::LeftButton);
            return true;
        });
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CSaveCompositionFrames")));
        EXPECT_TRUE(answers->allAnswered());
        ASSERT_TRUE(QTest::qWaitFor([&] { return std::filesystem::is_regular_file(exported); }, 120000))
            << exported;
        snap("exported");

        // Close the project, and open it again from the recent projects.
        projectWindow = reopenThroughRecent(application, window, saved);
        ASSERT_TRUE(projectWindow);
        window = projectWindow->mainWindow();
        window->resize(1500, 950);
        const auto reopened = firstDocument(projectOf(projectWindow));
        ASSERT_TRUE(reopened);
        reopenedTypes = operationTypes(reopened);
        tile = visibleChild<QWidget>(window, "ModelUi::UiDocumentAssemblyItem");
        ASSERT_TRUE(tile);
        QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                surface = visibleChild<CoreUi::UiDrawableSurface>(window, nullptr);
                return surface && surface->getImage() && showsTurned();
            },
            10000));
        snap("reopened");

        ASSERT_TRUE(
            clickMenuEntry(window, "menuFile", [](QAction* action) { return action->text() == "&Quit"; }));
    };
    const auto notedScenario = program.noted(scenario);
    program.hooks.eventLoopStarted = [&](QWidget* mainWidget) {
        notedScenario(mainWidget);
        // A step that failed leaves the rest undone: the run still ends instead of waiting for a user.
        QTimer::singleShot(10000, mainWidget, [mainWidget] {
            if (auto* application = qobject_cast<UiTarneApplication*>(mainWidget))
                application->exit();
        });
    };
    EXPECT_TRUE(program.ended(runProgramInProcess(program.hooks)));

    // The project file as the program left it: the picture's layer, moved and turned, and the effect.
    const std::vector<std::string> types = {"OImageFileObject", "OImageInvert"};
    EXPECT_EQ(reopenedTypes, types);
    NReflection::MObject::Shared read;
    ASSERT_TRUE(NReflection::MSerializerFactory::Singleton()->read(saved, read, nullptr, nullptr));
    const auto document = firstDocument(std::dynamic_pointer_cast<MTarneModel>(read));
    ASSERT_TRUE(document);
    EXPECT_EQ(operationTypes(document), types);
    const auto layer = imageLayer(document);
    ASSERT_TRUE(layer);
    // Position is kept in percent of the canvas: the centre (58, 37) of 96 by 64.
    const auto centre =
        NProcess::MPositionParameter::Cast(layer->getParameter("Position"))->getPercentileValue();
    EXPECT_NEAR(centre.x, 58.0 / 96 * 100, 1e-6);
    EXPECT_NEAR(centre.y, 37.0 / 64 * 100, 1e-6);
    EXPECT_DOUBLE_EQ(NProcess::MDoubleParameter::Cast(layer->getParameter("Rotate"))->getValue(), 90);

    // The exported frame, at half the canvas's size: the layer turned about its centre (29, 18.5 here),
    // inverted, on a transparent canvas.
    const QImage png(QString::fromStdString(exported));
    ASSERT_EQ(png.size(), QSize(48, 32));
    for (const QPoint outside : {QPoint(3, 3), QPoint(39, 18), QPoint(18, 28)})
        EXPECT_EQ(qAlpha(png.pixel(outside)), 0) << outside.x() << "," << outside.y();
    // Export pixel (22, 7) is canvas (45, 15); turned back by 90 degrees about the centre it is the
    // layer's box point (2, 29) of 48 by 32, the picture's pixel (4, 58): (10, 231, 128), inverted.
    const QColor sample = QColor::fromRgba(png.pixel(22, 7));
    EXPECT_EQ(sample.alpha(), 255);
    EXPECT_NEAR(sample.red(), 245, 16);
    EXPECT_NEAR(sample.green(), 24, 16);
    EXPECT_NEAR(sample.blue(), 127, 16);
}
