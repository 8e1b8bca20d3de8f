// Export to PDF and Print through the program's File menu: the pages are printed in the background with
// the progress window of the image sequence export, while the project's window goes on repainting; Cancel
// of that window leaves the file that was there as it was, a second export writes all pages, and the
// print dialog of a system without printers offers printing into a file at once. What the export was
// given is in the user's preferences when the program has quit. Pictures of the screen are taken of the
// progress window and of the print dialog.

#include "ProgramDriving.h"
#include "ProgramFixture.h"

#include "Command/MCommand.h"
#include "CommandOutput.h"
#include "CoreUi/UiDialog.h"
#include "Process/MFileParameter.h"
#include "ProcessUi/UiCommandProgressDialog.h"
#include "Reflection/MCompound.h"
#include "Reflection/MObjectFactory.h"
#include "Runtime/MPreferenceManager.h"
#include "Tarne/MainWindow.h"
#include "Tarne/TarneStartup.h"
#include "Tarne/UiApplication.h"
#include "Tarne/UiTarneApplication.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using NTarne::UiTarneApplication;
using NTarne::UiTarneModelWindow;
using TarneTest::byCommand;
using TarneTest::chooseFile;
using TarneTest::clickMenuEntry;
using TarneTest::documentNames;
using TarneTest::projectOf;

// Enough pages, and large enough, that an export is still printing when the test has seen its first page
// done and cancels it: about a second and a half of pages on a fast machine.
constexpr int kPrintedFrames = 12;

// A picture of noise, which the PDF's compression cannot shrink: each page takes its time. It is written
// uncompressed (the extension names the format), which is quick to write and to read.
std::string writeNoise(const std::string& path, int width, int height, quint32 seed)
{
    QImage picture(width, height, QImage::Format_RGB32);
    QRandomGenerator random(seed);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = 0xff000000u | (random.generate() & 0xffffffu);
    }
    return picture.save(QString::fromStdString(path)) ? path : std::string();
}

std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

NCommand::MCommand::Shared commandEdited(QWidget* modal)
{
    auto* dialog = qobject_cast<CoreUi::UiDialog*>(modal);
    auto descriptor = dialog ? dialog->getDialog() : nullptr;
    return descriptor ? std::dynamic_pointer_cast<NCommand::MCommand>(descriptor->getDataObject()) : nullptr;
}

// Answers the export's dialog with the file and "OK".
std::function<bool(QWidget*)> exportTo(const std::string& file)
{
    return [file](QWidget* modal) {
        const auto command = commandEdited(modal);
        if (!command ||
            !command->getType()->is(NReflection::MObjectFactory::findClass("CPrintFileImageComposition")))
            return false;
        const auto compound = std::dynamic_pointer_cast<NReflection::MCompound>(command);
        const auto output =
            compound ? std::dynamic_pointer_cast<NProcess::MFileParameter>(compound->getField("OutputFile"))
                     : nullptr;
        if (!output)
            return false;
        output->setValue(file);
        for (auto* button : modal->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("OK")) {
                button->click();
                return true;
            }
        return false;
    };
}

ProcessUi::UiCommandProgressDialog* progressWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<ProcessUi::UiCommandProgressDialog*>(widget))
            if (dialog->isVisible())
                return dialog;
    return nullptr;
}

// The screen as it shows, where there is one, else the window as it paints; saved with the run's pictures.
void shootScreen(QWidget* window, const QString& name)
{
    QPixmap picture;
    if (QGuiApplication::platformName() != QLatin1String("offscreen") && window->screen())
        picture = window->screen()->grabWindow(0);
    if (picture.isNull())
        picture = window->grab();
    EXPECT_TRUE(picture.save(TarneTest::shotFolder() + "/" + name)) << name.toStdString();
}

int pageCount(const std::string& pdf)
{
    const std::string info = ZavrekTest::commandOutput("pdfinfo '" + pdf + "' 2>/dev/null");
    std::smatch match;
    return std::regex_search(info, match, std::regex(R"(Pages:\s+(\d+))")) ? std::stoi(match[1]) : -1;
}

// Counts the paintings of a window.
class PaintCount : public QObject
{
public:
    int paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++paints;
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

TEST(ProgramPrint, ExportsInTheBackgroundCancelsLeavingTheFileAndPrintsToAFileWithoutPrinters)
{
    TarneTest::ProgramEnvironment environment;
    std::vector<std::string> pictures;
    for (int i = 0; i < kPrintedFrames; ++i)
        pictures.push_back(writeNoise(environment.path("noise-" + std::to_string(i) + ".bmp"), 2700, 2025,
                                      static_cast<quint32>(i + 1)));
    const std::string exports = environment.path("Exports");
    fs::create_directories(exports);
    const std::string kept = exports + "/kept.pdf";
    const std::string keptText = "%PDF-1.4 the file that was there\n";
    std::ofstream(kept, std::ios::binary) << keptText;
    const std::string whole = exports + "/whole.pdf";

    TarneTest::AnsweredRun program;
    std::unique_ptr<TarneTest::ModalAnswers>& answers = program.answers;
    std::function<void(QWidget*)> scenario = [&](QWidget* mainWidget) {
        auto* application = qobject_cast<UiTarneApplication*>(mainWidget);
        ASSERT_TRUE(application);
        UiTarneModelWindow* projectWindow = application->windows().first();
        MainWindow* window = projectWindow->mainWindow();
        ASSERT_TRUE(window && window->isVisible());
        const auto project = projectOf(projectWindow);
        for (int i = 0; i < kPrintedFrames; ++i) {
            answers->expect(chooseFile(pictures[static_cast<size_t>(i)]));
            ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CNewImageDocumentFromFile")));
            ASSERT_TRUE(QTest::qWaitFor(
                [&] { return documentNames(project).size() == static_cast<size_t>(i + 1); }, 120000))
                << i << ": " << answers->state() << "; " << TarneTest::documentsText(project);
        }

        // An export over a file that is there, cancelled while it runs. The window repaints meanwhile,
        // and the event loop never waits long.
        PaintCount painted;
        window->installEventFilter(&painted);
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        QTimer ticks;
        ticks.setInterval(20);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            if (sinceTick.isValid())
                longestGap = std::max(longestGap, sinceTick.elapsed());
            sinceTick.restart();
        });
        answers->expect(exportTo(kept));
        ticks.start();
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CPrintFileImageComposition")));
        ProcessUi::UiCommandProgressDialog* progress = nullptr;
        ASSERT_TRUE(QTest::qWaitFor([&] { return (progress = progressWindow()) != nullptr; }, 10000));
        const int paintsBefore = painted.paints;
        window->update();
        QTest::qWait(400);
        ASSERT_TRUE(progressWindow()) << "the export ended before it could be cancelled";
        EXPECT_GT(painted.paints, paintsBefore) << "the window repaints while the pages are printed";
        // The time left shows once a page is done, which a loaded machine may take a while for.
        (void)QTest::qWaitFor(
            [&] { return progressWindow() != progress || !progress->timeLabel()->text().isEmpty(); }, 30000);
        ASSERT_EQ(progressWindow(), progress) << "the export ended before it could be cancelled";
        EXPECT_FALSE(progress->timeLabel()->text().isEmpty()) << "the time left shows";
        QTest::qWait(200);
        shootScreen(window, "print-1-pdf-progress.png");
        QPushButton* cancel = nullptr;
        for (auto* button : progress->findChildren<QPushButton*>())
            if (button->text() == QLatin1String("Cancel"))
                cancel = button;
        ASSERT_TRUE(cancel);
        cancel->click();
        ASSERT_TRUE(QTest::qWaitFor([&] { return progressWindow() == nullptr; }, 30000));
        QTest::qWait(200);
        ticks.stop();
        EXPECT_LT(longestGap, 2500) << "the event loop waited " << longestGap << " ms";
        EXPECT_EQ(readFile(kept), keptText) << "the cancelled export leaves the file as it was";
        std::vector<std::string> left;
        for (const auto& entry : fs::directory_iterator(exports))
            left.push_back(entry.path().filename().string());
        EXPECT_EQ(left, std::vector<std::string>{"kept.pdf"}) << "no temporary file is left";
        EXPECT_TRUE(answers->allAnswered());

        // An export that runs to its end writes all pages.
        answers->expect(exportTo(whole));
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CPrintFileImageComposition")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return fs::is_regular_file(whole) && !progressWindow(); }, 120000));
        EXPECT_EQ(pageCount(whole), kPrintedFrames);

        // Print, on a system without printers: the dialog offers printing into a PDF file.
        if (QPrinterInfo::availablePrinters().isEmpty()) {
            QString listed;
            answers->expect([&](QWidget* modal) {
                const auto command = commandEdited(modal);
                if (!command ||
                    !command->getType()->is(NReflection::MObjectFactory::findClass("CPrintImageComposition")))
                    return false;
                QTest::qWait(300);
                for (auto* printers : modal->findChildren<QComboBox*>())
                    if (printers->currentText().startsWith(QLatin1String("Print to File")))
                        listed = printers->currentText() + " of " + QString::number(printers->count());
                shootScreen(modal, "print-2-print-command-dialog.png");
                for (auto* button : modal->findChildren<QPushButton*>())
                    if (button->text() == QLatin1String("OK")) {
                        button->click();
                        return true;
                    }
                return false;
            });
            QString chosen;
            QString offered;
            answers->expect([&](QWidget* modal) {
                auto* dialog = qobject_cast<QPrintDialog*>(modal);
                if (!dialog)
                    return false;
                QTest::qWait(300);
                if (auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers")))
                    chosen = printers->currentText();
                if (auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("filename")))
                    offered = name->text();
                shootScreen(dialog, "print-3-system-print-dialog.png");
                dialog->accept();
                return true;
            });
            ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CPrintImageComposition")));
            EXPECT_TRUE(answers->allAnswered());
            EXPECT_EQ(listed.toStdString(), "Print to File (PDF) of 1");
            EXPECT_EQ(chosen.toStdString(), "Print to File (PDF)");
            ASSERT_FALSE(offered.isEmpty());
            const std::string printed = offered.toStdString();
            ASSERT_TRUE(
                QTest::qWaitFor([&] { return fs::is_regular_file(printed) && !progressWindow(); }, 120000));
            EXPECT_EQ(pageCount(printed), kPrintedFrames);
        }
        // Saved, so that quitting asks nothing.
        const std::string saved = environment.path("print.tarne");
        answers->expect(chooseFile(saved));
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CSaveModelAs")));
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return fs::is_regular_file(saved) && !project->getModifiedValue(); }, 120000));
        ASSERT_TRUE(TarneTest::quitThroughMenu(window));
    };
    ASSERT_TRUE(program.run(scenario));

    // The next run of the program offers the folder: the preferences it reads name it.
    const auto preferences =
        NReflection::MPreferenceManager::load(environment.userDataDir() + "Preferences.qor");
    ASSERT_TRUE(preferences);
    const auto folder = preferences->getPreference("CPrintFileImageComposition.OutputDir");
    ASSERT_TRUE(folder);
    EXPECT_EQ(folder->toString(), exports);
}
