/*
 * Prepares the process the widget tests run in and gives them helpers for pictures and modal
 * windows. A global test environment points the user's folders into one scratch folder, makes the
 * application object, and takes all of it down after the last test. The modal helpers work from
 * timers: a modal window's own loop holds up the caller, so they must be set before the window
 * opens.
 */
#include "UiTestSupport.h"

#include "CoreUi/WObjectFactory.h"
#include "Model/MApplication.h"
#include "Process/MProcess.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MDirectory.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MString.h"
#include "ScratchFolder.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ZavrekTest {

namespace {

// Set only between the environment's SetUp and TearDown; userFolder() dereferences it unchecked,
// so it may not be called outside that span.
std::unique_ptr<ScratchFolder> g_home;

class UiEnvironment : public ::testing::Environment
{
public:
    void SetUp() override
    {
        g_home = std::make_unique<ScratchFolder>();
        // The variables are set before the application object is made, so whatever it reads from
        // them already points into the scratch folder.
        for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"})
            m_env.push_back(std::make_unique<ScopedEnv>(name, g_home->path()));
        m_env.push_back(std::make_unique<ScopedEnv>("XDG_CONFIG_DIRS", g_home->path() + "/etc"));
        NModel::MApplication::Class();
        (void)NModel::MApplication::Singleton("MApplication");
    }
    void TearDown() override
    {
        if (auto& application = NModel::MApplication::Singleton(std::string()))
            (void)application->shutdown();
        NProcess::MProcess::terminateAllProcesses();
        // Widgets deleted later go before the application object does.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The guards of the variables go before the folder their values name.
        m_env.clear();
        g_home.reset();
    }

private:
    std::vector<std::unique_ptr<ScopedEnv>> m_env;
};

} // namespace

// The test framework takes ownership of the environment and deletes it, so the bare new has no
// matching delete here.
void installUiEnvironment()
{
    ::testing::AddGlobalTestEnvironment(new UiEnvironment);
}

void defineUiTypes()
{
    // The initialiser of a local static runs once, so every fixture may call this from its SetUp.
    static const bool done = CoreUi::WObjectFactory::Singleton()->defineTypes(nullptr);
    (void)done;
}

const std::string& userFolder()
{
    return g_home->path();
}

std::vector<NReflection::MObject::Shared> itemsOf(const std::shared_ptr<NReflection::MObjectVector>& vector)
{
    std::vector<NReflection::MObject::Shared> items;
    if (vector)
        for (uint64_t i = 0; i < vector->getItemCount(); ++i)
            items.push_back(vector->getItem(i));
    return items;
}

std::shared_ptr<NReflection::MDirectory> labelledFolder(const std::string& name)
{
    auto folder = NReflection::MDirectory::Create();
    folder->setNameValue(name);
    folder->setDecoration(NReflection::Attribute::InfoLabel, NReflection::MString::Create(name));
    return folder;
}

QString renderToPng(QWidget* widget, const QString& name)
{
    QDir().mkpath(QStringLiteral(ZAVREK_UI_RENDER_DIR));
    const QString path = QStringLiteral(ZAVREK_UI_RENDER_DIR) + "/" + name + ".png";
    widget->ensurePolished();
    // An empty picture cannot be saved, so a widget without layout whose width or height is 0
    // takes its size hint; a size the caller set, such as 220 x 40, is kept.
    if (!widget->layout() && widget->size().isEmpty())
        widget->resize(widget->sizeHint());
    return widget->grab().save(path) ? path : QString();
}

void whenIdle(std::function<void()> step, int delayMs)
{
    QTimer::singleShot(delayMs, qApp, std::move(step));
}

void answerModal(std::function<void(QWidget*)> step)
{
    // The dialog is shown a few turns into its own loop; look for it until it is there.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    // Looks every 10 ms and gives up at the 500th miss, after about five seconds, without calling
    // the step.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, step = std::move(step), tries = 0]() mutable {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal && ++tries < 500)
            return;
        // Stopped before the step runs, as a step that turns the event loop would let the timer
        // fire again.
        timer->stop();
        timer->deleteLater();
        if (!modal)
            return;
        // The step may delete the window; the guarded pointer is then null and the check below is
        // skipped.
        QPointer<QWidget> answered = modal;
        step(modal);
        // An answer that did not take leaves the run waiting in the window's loop for ever: close it.
        if (answered && answered->isVisible()) {
            ADD_FAILURE() << "the window " << answered->metaObject()->className() << " is still open";
            if (auto* dialog = qobject_cast<QDialog*>(answered.data()))
                dialog->reject();
            else
                answered->close();
        }
    });
    timer->start();
}

StrayModalGuard::StrayModalGuard()
{
    // The timer is a member, so the connection ends with the guard and the captured pointer cannot
    // outlive it.
    QObject::connect(&m_timer, &QTimer::timeout, [this] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            m_seen = true;
            modal->close();
        }
    });
    m_timer.start(20);
}

} // namespace ZavrekTest
