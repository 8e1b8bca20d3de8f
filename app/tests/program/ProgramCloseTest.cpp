// The program started on a photograph: once its pictures are on the screen the image layer's media keeps
// the photograph's levels, and closing the project lets go of them.

#include "ProgramDriving.h"
#include "ProgramFixture.h"

#include "Media/FrameBudget.h"
#include "Tarne/MTarneModel.h"
#include "Tarne/MainWindow.h"
#include "Tarne/TarneStartup.h"
#include "Tarne/UiTarneApplication.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QApplication>
#include <QImage>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace TarneTest;
using NMedia::FrameBudget;

// A photograph-sized picture in miniature, with detail at every scale.
std::string writePhoto(const ProgramEnvironment& environment)
{
    QImage photo(1600, 1000, QImage::Format_RGB32);
    for (int y = 0; y < photo.height(); ++y)
        for (int x = 0; x < photo.width(); ++x)
            photo.setPixel(x, y, qRgb((x / 3 + y) % 256, (x * y / 97) % 256, (x ^ y) % 256));
    const std::string file = environment.path("harbour.jpg");
    EXPECT_TRUE(photo.save(QString::fromStdString(file), "JPG", 90));
    return file;
}

} // namespace

TEST(ProgramClose, ClosingTheProjectLetsGoOfThePicturesKeptForIt)
{
    ProgramEnvironment environment;
    const std::string picture = writePhoto(environment);
    const uint64_t before = FrameBudget::totalBytes();
    bool scenarioRan = false;

    NTarne::TarneStartup::Hooks hooks;
    std::function<void(QWidget*)> scenario = [&](QWidget* mainWidget) {
        scenarioRan = true;
        auto* application = qobject_cast<NTarne::UiTarneApplication*>(mainWidget);
        ASSERT_TRUE(application);
        ASSERT_EQ(application->windows().size(), 1);
        NTarne::UiTarneModelWindow* window = application->windows().first();
        std::weak_ptr<NTarne::MTarneModel> project = projectOf(window);
        ASSERT_EQ(documentNames(project.lock()), std::vector<std::string>({"harbour"}));
        // The question of an unsaved project is not what this test is about.
        project.lock()->setModifiedValue(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return FrameBudget::totalBytes() > before; }, 30000))
            << "the photograph is drawn from its levels";

        ASSERT_TRUE(clickMenuEntry(window->mainWindow(), "menuFile", byCommand("CCloseModel")));
        // What is drawing when the project closes ends first, and what it held goes with it.
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                return FrameBudget::totalBytes() == before;
            },
            20000))
            << FrameBudget::totalBytes() - before << " bytes of levels stay";
        ASSERT_EQ(application->windows().size(), 1);
        EXPECT_TRUE(documentNames(projectOf(application->windows().first())).empty());
        ASSERT_TRUE(quitThroughMenu(application->windows().first()->mainWindow()));
    };
    runInEventLoop(hooks, scenario);

    const std::string program = "tarne";
    std::vector<char*> argv = {const_cast<char*>(program.c_str()), const_cast<char*>(picture.c_str()),
                               nullptr};
    EXPECT_EQ(NTarne::TarneStartup::run(2, argv.data(), hooks), 0);
    EXPECT_TRUE(scenarioRan);
}
