// The whole program from a picture to its outputs: started on an installation laid out as the install step
// makes it, a picture imported through the File menu, an effect, a text, a shape and a border added through
// the operations popup of its document, the frame exported as a PNG file and as a PDF file through the
// File menu's commands and their dialogs, the project saved, closed and opened again, and the program
// quit. The outputs are checked by their pixels: the PNG against the picture, the PDF's page (read back
// with the poppler tools) against the PNG. A picture of the screen is taken at each step.

#include "CommandOutput.h"
#include "ProgramDriving.h"
#include "ProgramFixture.h"
#include "ProgramObjects.h"
#include "QobText.h"

#include "Command/MCommand.h"
#include "Core/MessageLog.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/UiDialog.h"
#include "Model/MDocument.h"
#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentFrame.h"
#include "ModelUi/UiDocumentAssemblyItem.h"
#include "Process/MBooleanParameter.h"
#include "Process/MColorParameter.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MObjectChoiceParameter.h"
#include "Process/MOperation.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Process/MPositionParameter.h"
#include "Process/MSizeParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Process/MTextParameter.h"
#include "Reflection/MCompound.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MTransactionManager.h"
#include "Serialization/MSerializerFactory.h"
#include "Tarne/MTarneModel.h"
#include "Tarne/MainWindow.h"
#include "Tarne/TarneStartup.h"
#include "Tarne/UiApplication.h"
#include "Tarne/UiTarneApplication.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using NProcess::MOperation;
using NTarne::MTarneModel;
using NTarne::UiTarneApplication;
using NTarne::UiTarneModelWindow;
using TarneTest::addedThroughPopup;
using TarneTest::byCommand;
using TarneTest::chooseFile;
using TarneTest::clickMenuEntry;
using TarneTest::documentNames;
using TarneTest::editObject;
using TarneTest::isCommandOf;
using TarneTest::parameterOf;
using TarneTest::place;
using TarneTest::projectOf;
using TarneTest::qobText;
using TarneTest::saveShot;

constexpr int kWidth = 64;
constexpr int kHeight = 48;

// Where the objects go, in percent of the canvas (centre and size), and their colours.
const QRectF kTextBox(30, 28, 50, 36);
const QRectF kShapeBox(76, 72, 28, 28);
const QColor kShapeColour(0, 200, 0);
const QColor kBorderColour(200, 0, 200);

QRect pixelsOf(const QRectF& box)
{
    const double left = (box.x() - box.width() / 2) * kWidth / 100.0;
    const double top = (box.y() - box.height() / 2) * kHeight / 100.0;
    return QRectF(left, top, box.width() * kWidth / 100.0, box.height() * kHeight / 100.0).toAlignedRect();
}

bool near(const QColor& a, const QColor& b, int tolerance)
{
    return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
           std::abs(a.blue() - b.blue()) <= tolerance;
}

std::string describe(const QColor& colour)
{
    return colour.name().toStdString();
}

// The command a command dialog edits, as the dialog's own fields write it.
NCommand::MCommand::Shared commandOfDialog(QWidget* modal)
{
    auto* dialog = qobject_cast<CoreUi::UiDialog*>(modal);
    auto descriptor = dialog ? dialog->getDialog() : nullptr;
    return descriptor ? std::dynamic_pointer_cast<NCommand::MCommand>(descriptor->getDataObject()) : nullptr;
}

bool clickOk(QWidget* modal)
{
    for (auto* button : modal->findChildren<QPushButton*>())
        if (button->text() == QLatin1String("OK")) {
            button->click();
            return true;
        }
    return false;
}

// Answers the dialog of a command of the class: its fields filled as a user fills them (through the
// command the dialog edits), pictured, and "OK".
std::function<bool(QWidget*)>
fillCommandDialog(const char* commandClass,
                  const std::function<void(const NCommand::MCommand::Shared&)>& fill,
                  const std::function<void(QWidget*)>& picture)
{
    return [=](QWidget* modal) {
        const auto command = commandOfDialog(modal);
        if (!command || !command->getType()->is(NReflection::MObjectFactory::findClass(commandClass)))
            return false;
        fill(command);
        picture(modal);
        return clickOk(modal);
    };
}

// The solid brush of a brush choice, chosen, in the colour.
bool chooseSolidBrush(const NReflection::MObject::Shared& owner, const char* choiceName, const QColor& colour)
{
    const auto choice = parameterOf<NProcess::MObjectChoiceParameter>(owner, choiceName);
    if (!choice)
        return false;
    choice->setCurrentIndex(1);
    const auto brush = choice->getValue();
    const auto colourParameter = parameterOf<NProcess::MColorParameter>(brush, "Color");
    if (!colourParameter)
        return false;
    colourParameter->setValue(NCore::RGBColor{static_cast<double>(colour.red()),
                                              static_cast<double>(colour.green()),
                                              static_cast<double>(colour.blue()), 255});
    return true;
}

// Chooses the entry of a choice by its text, or for a file format by the extension it names ("png" takes
// "png", ".png" or "*.png", in any case).
bool chooseEntry(const NReflection::MObject::Shared& command, const char* name, const std::string& wanted)
{
    const auto choice = parameterOf<NProcess::MStringChoiceParameter>(command, name);
    const auto items = choice ? choice->getItems() : nullptr;
    std::string offered;
    for (uint64_t i = 0; items && i < items->getItemCount(); ++i) {
        const auto item = items->getItem(i);
        const QString text = item ? QString::fromStdString(item->getValue()) : QString();
        const QString bare = QString(text).remove(QLatin1Char('*')).remove(QLatin1Char('.'));
        if (text == QString::fromStdString(wanted) ||
            bare.compare(QString::fromStdString(wanted), Qt::CaseInsensitive) == 0) {
            choice->setCurrentIndex(i);
            return true;
        }
        offered += text.toStdString() + "|";
    }
    ADD_FAILURE() << name << " offers no " << wanted << ": " << offered;
    return false;
}

// Two texts of an object tree alike, or the first line where they part.
::testing::AssertionResult sameText(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return ::testing::AssertionSuccess();
    std::istringstream a(actual);
    std::istringstream b(expected);
    std::string left;
    std::string right;
    for (int line = 1;; ++line) {
        const bool moreLeft = static_cast<bool>(std::getline(a, left));
        const bool moreRight = static_cast<bool>(std::getline(b, right));
        if (!moreLeft || !moreRight || left != right)
            return ::testing::AssertionFailure() << "line " << line << ": \"" << (moreLeft ? left : "(end)")
                                                 << "\" for \"" << (moreRight ? right : "(end)") << "\"";
    }
}

std::vector<std::string> filesUnder(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> found;
    if (!fs::is_directory(folder))
        return found;
    for (const auto& entry : fs::recursive_directory_iterator(folder))
        if (entry.is_regular_file() && entry.path().extension() == extension)
            found.push_back(entry.path().string());
    return found;
}

} // namespace

TEST(ProgramFinalScenario, ImportsAPictureAddsObjectsExportsPngAndPdfSavesAndReopens)
{
    TarneTest::ProgramEnvironment environment;
    const std::string picture = environment.writePicture("harbour.png", kWidth, kHeight);
    const QImage original(QString::fromStdString(picture));
    const std::string saved = environment.path("Projects/harbour.tarne");
    const std::string pngFolder = environment.path("Exports/png");
    const std::string pdfFile = environment.path("Exports/harbour.pdf");
    fs::create_directories(environment.path("Projects"));
    fs::create_directories(pngFolder);

    TarneTest::AnsweredRun program;
    std::unique_ptr<TarneTest::ModalAnswers>& answers = program.answers;
    std::string savedText;
    std::string reopenedText;
    QStringList shots;

    auto shoot = [&](QWidget* window, const char* name) {
        QTest::qWait(250);
        const QString file = saveShot(window, QString::fromLatin1(name));
        EXPECT_FALSE(file.isEmpty()) << name;
        shots.append(file);
    };
    std::function<void(QWidget*)> scenario = [&](QWidget* mainWidget) {
        auto* application = qobject_cast<UiTarneApplication*>(mainWidget);
        ASSERT_TRUE(application);
        ASSERT_EQ(application->windows().size(), 1);
        UiTarneModelWindow* projectWindow = application->windows().first();
        MainWindow* window = projectWindow->mainWindow();
        ASSERT_TRUE(window && window->isVisible());
        shoot(window, "final-1-started.png");

        // Import, through the File menu and its file dialog.
        answers->expect(chooseFile(picture));
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CNewImageDocumentFromFile")));
        const auto project = projectOf(projectWindow);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return documentNames(project) == std::vector<std::string>({"harbour"}); }, 120000));
        const auto composition = project->getModelCompositions()->getItem(0);
        const auto document = composition->getAssemblyValues().at(0)->getDocument(0);
        ASSERT_TRUE(document);
        ModelUi::UiDocumentAssemblyItem* item = nullptr;
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return (item = window->findChild<ModelUi::UiDocumentAssemblyItem*>()) != nullptr; }, 5000));
        shoot(window, "final-2-imported.png");

        // The effect, the text, the shape and the border, each from the document's operations popup; the
        // objects are then placed and coloured as in the property editor.
        ASSERT_TRUE(addedThroughPopup(item, document, "CImageModelItemAddFilter", "OImageInvert"));
        shoot(window, "final-3-effect.png");

        const auto text = addedThroughPopup(item, document, "CImageModelItemAddObject", "OImageText");
        ASSERT_TRUE(text);
        ASSERT_TRUE(editObject(project, document, text, [&] {
            const auto words = parameterOf<NProcess::MTextParameter>(text, "Text");
            if (words)
                words->setValue("TARNE");
            return words && place(text, kTextBox);
        }));
        shoot(window, "final-4-text.png");

        const auto shape = addedThroughPopup(item, document, "CImageModelItemAddObject", "OImageRectangle");
        ASSERT_TRUE(shape);
        ASSERT_TRUE(editObject(project, document, shape, [&] {
            const auto outline = parameterOf<NProcess::MObjectChoiceParameter>(shape, "Outline");
            if (outline)
                outline->setCurrentIndex(0);
            return outline && place(shape, kShapeBox) && chooseSolidBrush(shape, "Fill", kShapeColour);
        }));
        shoot(window, "final-5-shape.png");

        const auto border = addedThroughPopup(item, document, "CImageModelItemAddFilter", "OImageRectBorder");
        ASSERT_TRUE(border);
        ASSERT_TRUE(editObject(project, document, border,
                               [&] { return chooseSolidBrush(border, "Fill", kBorderColour); }));
        shoot(window, "final-6-border.png");

        // The PNG, through "Export Image Sequence" and its dialog.
        answers->expect(fillCommandDialog(
            "CSaveCompositionFrames",
            [&](const NCommand::MCommand::Shared& command) {
                parameterOf<NProcess::MDirectoryParameter>(command, "OutputDir")->setValue(pngFolder);
                EXPECT_TRUE(chooseEntry(command, "OutputFormat", "png"));
                parameterOf<NProcess::MBooleanParameter>(command, "SeparateDirs")->setValue(false);
            },
            [&](QWidget* modal) { shoot(modal, "final-7-png-dialog.png"); }));
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CSaveCompositionFrames")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return !filesUnder(pngFolder, ".png").empty(); }, 30000));
        EXPECT_TRUE(answers->allAnswered());

        // The PDF, through "Export to Pdf" and its dialog: a page of the picture's shape, the frame
        // stretched over it.
        answers->expect(fillCommandDialog(
            "CPrintFileImageComposition",
            [&](const NCommand::MCommand::Shared& command) {
                parameterOf<NProcess::MFileParameter>(command, "OutputFile")->setValue(pdfFile);
                EXPECT_TRUE(chooseEntry(command, "PageFormat", "Custom Page Size"));
                (void)command->parameterChanged(parameterOf<NProcess::MParameter>(command, "PageFormat"),
                                                nullptr);
                parameterOf<NProcess::MSizeParameter>(command, "CustomPageSize")
                    ->setAbsoluteValue(NCore::Point2D{kWidth, kHeight});
                EXPECT_TRUE(chooseEntry(command, "ScaleType", "Stretch to Page"));
                parameterOf<NProcess::MBooleanParameter>(command, "AutoRotate")->setValue(false);
            },
            [&](QWidget* modal) { shoot(modal, "final-8-pdf-dialog.png"); }));
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CPrintFileImageComposition")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return fs::is_regular_file(pdfFile); }, 30000));
        EXPECT_TRUE(answers->allAnswered());

        // Save As, through its file dialog.
        answers->expect(chooseFile(saved));
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CSaveModelAs")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return fs::is_regular_file(saved); }, 120000));
        EXPECT_TRUE(answers->allAnswered());
        ASSERT_TRUE(QTest::qWaitFor([&] { return !project->getModifiedValue(); }, 5000));
        savedText = qobText(project);
        shoot(window, "final-9-saved.png");

        // Closed, and opened again from the recent projects.
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CCloseModel")));
        QTest::qWait(100);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(application->windows().size(), 1);
        MainWindow* next = application->windows().first()->mainWindow();
        ASSERT_TRUE(clickMenuEntry(next, "menuFile", [&](QAction* action) {
            return isCommandOf(action, "COpenRecentModel") &&
                   action->text().endsWith(QString::fromStdString(saved));
        }));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                auto shown = projectOf(application->windows().value(0));
                return shown && shown->getPathValue() == saved;
            },
            10000));
        reopenedText = qobText(projectOf(application->windows().first()));
        shoot(application->windows().first()->mainWindow(), "final-10-reopened.png");

        ASSERT_TRUE(TarneTest::quitThroughMenu(application->windows().first()->mainWindow()));
    };
    ASSERT_TRUE(program.run(scenario));

    // The project reads back as it was saved, from the window and from the file.
    ASSERT_FALSE(savedText.empty());
    EXPECT_TRUE(sameText(TarneTest::withoutProjectIdentity(reopenedText),
                         TarneTest::withoutProjectIdentity(savedText)));
    NReflection::MObject::Shared read;
    NCore::MessageLog readLog;
    ASSERT_TRUE(NReflection::MSerializerFactory::Singleton()->read(saved, read, nullptr, &readLog))
        << readLog;
    EXPECT_TRUE(sameText(qobText(read), savedText));

    // The PNG: the picture turned negative where no object lies, the text's letters dark on it, the shape
    // and the border in their colours.
    const auto pngs = filesUnder(pngFolder, ".png");
    ASSERT_EQ(pngs.size(), 1u);
    const QImage png = QImage(QString::fromStdString(pngs.front())).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(png.size(), QSize(kWidth, kHeight));
    const QRect textBox = pixelsOf(kTextBox);
    const QRect shapeBox = pixelsOf(kShapeBox);
    const int inset = static_cast<int>(std::ceil(kWidth * 0.05)) + 1;
    const QRect inside(inset, inset, kWidth - 2 * inset, kHeight - 2 * inset);
    // The negative is taken against the frame's brightest value, so that a second one gives it back.
    int brightest = 0;
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            const QColor source = original.pixelColor(x, y);
            brightest = std::max({brightest, source.red(), source.green(), source.blue()});
        }
    int negative = 0;
    int compared = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (textBox.adjusted(-1, -1, 1, 1).contains(x, y) ||
                shapeBox.adjusted(-1, -1, 1, 1).contains(x, y))
                continue;
            const QColor source = original.pixelColor(x, y);
            ++compared;
            if (near(png.pixelColor(x, y),
                     QColor(brightest - source.red(), brightest - source.green(), brightest - source.blue()),
                     2))
                ++negative;
        }
    EXPECT_GT(compared, 300);
    EXPECT_EQ(negative, compared) << "the effect covers the picture";
    int dark = 0;
    for (int y = textBox.top(); y <= textBox.bottom(); ++y)
        for (int x = textBox.left(); x <= textBox.right(); ++x)
            if (qGray(png.pixel(x, y)) < 60)
                ++dark;
    EXPECT_GT(dark, 10) << "the text shows in its box";
    const QRect shapeCore = shapeBox.adjusted(2, 2, -2, -2);
    for (const QPoint& point : {shapeCore.topLeft(), shapeCore.center(), shapeCore.bottomRight()})
        EXPECT_TRUE(near(png.pixelColor(point), kShapeColour, 2))
            << "shape at " << point.x() << ", " << point.y() << ": " << describe(png.pixelColor(point));
    for (const QPoint& point : {QPoint(0, 0), QPoint(1, kHeight / 2), QPoint(kWidth / 2, kHeight - 1),
                                QPoint(kWidth - 1, kHeight / 3)})
        EXPECT_TRUE(near(png.pixelColor(point), kBorderColour, 2))
            << "border at " << point.x() << ", " << point.y() << ": " << describe(png.pixelColor(point));

    // The PDF: one page of the picture's size in points, showing the PNG.
    if (ZavrekTest::commandOutput("command -v pdfinfo && command -v pdftoppm").find("pdftoppm") ==
        std::string::npos)
        FAIL() << "pdfinfo and pdftoppm (poppler-utils, scripts/setup.sh) are needed";
    const std::string info = ZavrekTest::commandOutput("pdfinfo '" + pdfFile + "'");
    std::smatch match;
    ASSERT_TRUE(std::regex_search(info, match, std::regex(R"(Pages:\s+(\d+))"))) << info;
    EXPECT_EQ(std::stoi(match[1]), 1);
    ASSERT_TRUE(std::regex_search(info, match, std::regex(R"(Page size:\s+([\d.]+) x ([\d.]+) pts)")))
        << info;
    EXPECT_NEAR(std::stod(match[1]), kWidth * 72.0 / 25.4, 0.5);
    EXPECT_NEAR(std::stod(match[2]), kHeight * 72.0 / 25.4, 0.5);
    const std::string prefix = pdfFile + ".page";
    (void)ZavrekTest::commandOutput("pdftoppm -f 1 -l 1 -singlefile -scale-to-x " + std::to_string(kWidth) +
                                    " -scale-to-y " + std::to_string(kHeight) + " -png '" + pdfFile + "' '" +
                                    prefix + "'");
    const QImage page = QImage(QString::fromStdString(prefix + ".png")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(page.size(), png.size());
    // Compressed and resampled: compared inside flat areas, the shape, the border and the negative picture.
    for (const QPoint& point : {shapeCore.center(), QPoint(0, 0), QPoint(kWidth - 1, kHeight / 2),
                                QPoint(inside.left() + 2, inside.bottom() - 2)})
        EXPECT_TRUE(near(page.pixelColor(point), png.pixelColor(point), 24))
            << "page at " << point.x() << ", " << point.y() << ": " << describe(page.pixelColor(point))
            << " for " << describe(png.pixelColor(point));
    (void)QImage(png).save(TarneTest::shotFolder() + "/final-export.png");
    (void)QImage(page).save(TarneTest::shotFolder() + "/final-export-pdf-page.png");
}
