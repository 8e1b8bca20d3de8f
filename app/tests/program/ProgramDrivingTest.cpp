#include "ProgramDriving.h"
#include "CoreUi/WFileDialog.h"
#include "ScratchFolder.h"

#include <QApplication>
#include <QImage>
#include <QThread>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// The answers of the program tests on the program's own file dialog, each begun as soon as the window is
// shown, before an event has been handled: as on a busy machine, where ModalAnswers may come before the
// window system has activated the window and given its name field the keyboard focus.
class ProgramDriving : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The file dialogs keep their state in Qt's own settings file.
        s_home = std::make_unique<ZavrekTest::ScratchHome>();
        static int argc = 1;
        static char name[] = "tarne-program-tests";
        static char* argv[] = {name, nullptr};
        s_application = std::make_unique<QApplication>(argc, argv);
    }
    static void TearDownTestSuite()
    {
        // The file dialogs' models let go of their helpers with deleteLater; an application destroyed with
        // those still posted would leave them behind. Their gatherer threads post theirs a moment later, so
        // the posted events are taken for a short while.
        for (int round = 0; round < 20; ++round) {
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QThread::msleep(5);
        }
        s_application.reset();
        s_home.reset();
    }

    QString picture(const char* name) const
    {
        const QString path = QString::fromStdString(m_folder / name);
        QImage image(12, 8, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        EXPECT_TRUE(image.save(path));
        return path;
    }
    QString folder() const { return QString::fromStdString(m_folder.path()); }

    ZavrekTest::ScratchFolder m_folder;
    static std::unique_ptr<ZavrekTest::ScratchHome> s_home;
    static std::unique_ptr<QApplication> s_application;
};

std::unique_ptr<ZavrekTest::ScratchHome> ProgramDriving::s_home;
std::unique_ptr<QApplication> ProgramDriving::s_application;

std::string joined(const QStringList& paths)
{
    return paths.join(" | ").toStdString();
}

TEST_F(ProgramDriving, AFileDialogKeptBetweenRunsTakesOnlyTheFileChosenThisTime)
{
    const QStringList pictures = {picture("noise-0.bmp"), picture("noise-1.bmp"), picture("noise-10.bmp")};
    // Kept for every run, as the chooser actions keep theirs.
    ModelUi::WFileDialog dialog(nullptr, "Import Image", folder(), "Pictures (*.bmp)");
    dialog.setFileMode(QFileDialog::ExistingFiles);
    for (const QString& path : pictures) {
        dialog.show();
        ASSERT_TRUE(TarneTest::chooseFile(path.toStdString())(&dialog)) << path.toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(joined(dialog.typedFiles()), path.toStdString());
        EXPECT_EQ(joined(dialog.selectedFiles()), path.toStdString());
    }
}

TEST_F(ProgramDriving, ASaveDialogKeptBetweenRunsTakesTheNewNameAfterAnExistingFile)
{
    const QString kept = picture("kept.bmp");
    const QString added = folder() + "/added.bmp";
    ModelUi::WFileDialog dialog(nullptr, "Export", folder(), "Pictures (*.bmp)");
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    for (const QString& path : {kept, added}) {
        dialog.show();
        ASSERT_TRUE(TarneTest::chooseFile(path.toStdString())(&dialog)) << path.toStdString();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        EXPECT_EQ(joined(dialog.selectedFiles()), path.toStdString());
    }
}

TEST_F(ProgramDriving, NamesTypedIntoAFileDialogReachItAsTyped)
{
    const QString first = picture("p0.bmp");
    const QString second = picture("p1.bmp");
    const QString missing = folder() + "/missing.bmp";
    ModelUi::WFileDialog dialog(nullptr, "Import Image", folder(), "Pictures (*.bmp)");
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // A file chosen in an earlier run stays selected in the list.
    dialog.show();
    ASSERT_TRUE(TarneTest::chooseFile(second.toStdString())(&dialog));
    dialog.show();
    ASSERT_TRUE(TarneTest::typeIntoFileDialog(folder().toStdString(),
                                              "\"missing.bmp\" \"p0.bmp\" \"p1.bmp\"")(&dialog));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(joined(dialog.typedFiles()), joined({missing, first, second}));
}

} // namespace
