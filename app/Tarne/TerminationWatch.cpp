#include "Tarne/TerminationWatch.h"

#include "CoreUi/UiAction.h"
#include "Model/MApplication.h"
#include "Model/MModel.h"

#include <QApplication>
#include <QDialog>
#include <QPointer>
#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace {

int g_pipe[2] = {-1, -1};
bool g_requested = false;
const int kSignals[] = {SIGTERM, SIGINT, SIGHUP};

void onSignal(int)
{
    const char byte = 1;
    // Nothing but a write may happen in a signal handler; a full pipe already holds a request.
    [[maybe_unused]] const ssize_t written = ::write(g_pipe[1], &byte, 1);
}

} // namespace

TerminationWatch::TerminationWatch(QObject* parent) : QObject(parent)
{
    g_requested = false;
    if (g_pipe[0] >= 0 || ::pipe2(g_pipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    m_notifier = new QSocketNotifier(g_pipe[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationWatch::terminationRequested);
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int number : kSignals)
        ::sigaction(number, &action, nullptr);
}

TerminationWatch::~TerminationWatch()
{
    if (!m_notifier)
        return;
    for (int number : kSignals)
        std::signal(number, SIG_DFL);
    delete m_notifier;
    ::close(g_pipe[0]);
    ::close(g_pipe[1]);
    g_pipe[0] = g_pipe[1] = -1;
}

bool TerminationWatch::wasRequested()
{
    return g_requested;
}

void TerminationWatch::terminationRequested()
{
    g_requested = true;
    // The projects are autosaved below and stay open: a close would throw their autosave files away, so a
    // question still open is called off, and none waits for a user who is not there.
    CoreUi::UiAction::setUnattended(true);
    char bytes[16];
    while (::read(g_pipe[0], bytes, sizeof(bytes)) > 0) {
    }
    if (auto& application = NModel::MApplication::Singleton(std::string()))
        if (auto models = application->getModels())
            for (const auto& model : models->getItems())
                if (model)
                    (void)model->autoSave();
    // A dialog's own loop would outlast the quit (a message box shown while the start file opens, for
    // one): each open dialog is answered as if cancelled, the innermost first.
    for (int tries = 0; tries < 32; ++tries) {
        QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal.data()))
            dialog->reject();
        else
            modal->close();
        if (modal && modal->isVisible())
            modal->hide();
    }
    // Not quit(): that closes every window first, and a project window closes only through its project's
    // close. exit() ends the event loops and leaves the projects, with their autosave files, as they are.
    QCoreApplication::exit(0);
}
