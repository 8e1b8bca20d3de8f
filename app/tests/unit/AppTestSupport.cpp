/*
 * Builds the state that the whole test run shares and takes it down again afterwards.
 * installProgramTypes() hands an environment to GoogleTest, which calls SetUp before the first
 * test and TearDown after the last. The scratch folder lives between those two calls, so
 * userFolder() may be used only then. BrowserStandIn is separate and works per object, for as long
 * as a test keeps one.
 */
#include "AppTestSupport.h"

#include "CoreUi/WObjectFactory.h"
#include "Media/PMedia.h"
#include "MediaUi/PMediaUi.h"
#include "Model/MApplication.h"
#include "Process/MProcess.h"
#include "Reflection/MObjectFactory.h"
#include "Runtime/MRuntime.h"
#include "ScratchFolder.h"
#include "Tarne/PTarne.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

// Stays outside any namespace because Q_INIT_RESOURCE declares an external function, which would
// otherwise be looked up in that namespace and fail to link.
static void registerTarneResources()
{
    Q_INIT_RESOURCE(tarne);
}

namespace TarneTest {

namespace {

std::unique_ptr<ZavrekTest::ScratchFolder> g_home;

class ProgramTypes : public ::testing::Environment
{
public:
    void SetUp() override
    {
        // Created first, since the variables set below take their values from its path.
        g_home = std::make_unique<ZavrekTest::ScratchFolder>();
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            m_env.push_back(std::make_unique<ZavrekTest::ScopedEnv>(name, g_home->path()));
        m_env.push_back(std::make_unique<ZavrekTest::ScopedEnv>("XDG_CONFIG_DIRS", g_home->path() + "/etc"));
        m_env.push_back(std::make_unique<ZavrekTest::ScopedEnv>("CSIDL_DEFAULT_DOWNLOADS",
                                                                g_home->path() + "/Downloads"));
        registerTarneResources();
        auto runtime = NReflection::MRuntime::Singleton();
        // Notifications are off while the packages are defined and back on before the application
        // model is requested.
        NReflection::MRuntime::enableNotifications(false);
        (void)NReflection::MObjectFactory::Singleton()->defineTypes(runtime);
        (void)CoreUi::WObjectFactory::Singleton()->defineTypes(runtime);
        (void)NMedia::PMedia::definePackage(runtime, true);
        (void)MediaUi::PMediaUi::definePackage(runtime, true);
        (void)NTarne::PTarne::definePackage(runtime, true);
        NReflection::MRuntime::enableNotifications(true);
        (void)NModel::MApplication::Singleton("MTarneApplication");
    }
    void TearDown() override
    {
        if (auto& application = NModel::MApplication::Singleton(std::string()))
            (void)application->shutdown();
        NProcess::MProcess::terminateAllProcesses();
        // No event loop runs any more, so objects waiting on deleteLater() are deleted here; the
        // null receiver covers all of them.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The variables' holders go before the folder that their values point into.
        m_env.clear();
        g_home.reset();
    }

private:
    std::vector<std::unique_ptr<ZavrekTest::ScopedEnv>> m_env;
};

} // namespace

BrowserStandIn::BrowserStandIn()
{
    // Qt calls the slot by its name, so renaming open() means changing these strings too.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
}

BrowserStandIn::~BrowserStandIn()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

void installProgramTypes()
{
    ::testing::AddGlobalTestEnvironment(new ProgramTypes);
}

const std::string& userFolder()
{
    return g_home->path();
}

} // namespace TarneTest
