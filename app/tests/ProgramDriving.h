#pragma once

// How the tests of the whole program drive it as a user does: modal windows answered from inside their
// event loops, menu entries clicked through their menus, file dialogs filled in, and pictures of windows as
// the screen shows them.

#include "Tarne/MTarneModel.h"
#include "Tarne/TarneStartup.h"

#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class MainWindow;
class QAction;
class QMainWindow;
class QWidget;

namespace CoreUi {
class UiDrawableSurface;
}

namespace NTarne {
class UiTarneApplication;
class UiTarneModelWindow;
} // namespace NTarne

namespace TarneTest {

// Answers modal windows from inside their event loops: the next expected one goes to the step queued for
// it; a message box nobody expected is noted and dismissed, so that a run never hangs on one.
class ModalAnswers : public QObject
{
public:
    ModalAnswers();
    // The step answers the window it is given and says so; false leaves the window to the next turn.
    void expect(std::function<bool(QWidget*)> step) { m_steps.push_back(std::move(step)); }
    bool allAnswered() const { return m_steps.empty(); }
    // For a failure's message: the steps still waiting and the boxes dismissed.
    std::string state() const;
    const QStringList& unexpected() const { return m_unexpected; }

private:
    void poll();

    QTimer m_timer;
    QPointer<QWidget> m_last;
    std::vector<std::function<bool(QWidget*)>> m_steps;
    QStringList m_unexpected;
};

// The folder of the run's pictures, made when needed.
QString shotFolder();
// The window as the screen shows it where there is a screen, else as the widget paints.
QPixmap shownPixels(QWidget* window);
// A picture of that to the shot folder; the file's path, empty when it could not be written.
QString saveShot(QWidget* window, const QString& name);

// The program's first project window, its main window shown at the size the pictures of the runs are taken
// at; null when the program shows none.
NTarne::UiTarneModelWindow* shownProjectWindow(QWidget* mainWidget);

NTarne::MTarneModel::Shared projectOf(NTarne::UiTarneModelWindow* window);
// The canvas the window shows; null when none is shown.
CoreUi::UiDrawableSurface* shownCanvas(QWidget* window);

// The running program's application widget, its first project window and that window's main window once
// it is on the screen; all null when one of them is missing.
struct FirstWindow
{
    NTarne::UiTarneApplication* application = nullptr;
    NTarne::UiTarneModelWindow* projectWindow = nullptr;
    MainWindow* window = nullptr;
};
FirstWindow firstWindowOf(QWidget* mainWidget);
// The names of the documents of the project's first composition, assembly by assembly.
std::vector<std::string> documentNames(const NTarne::MTarneModel::Shared& project);
QStringList menuTitles(QMainWindow* window);

bool isCommandOf(QAction* action, const char* className);
std::function<bool(QAction*)> byCommand(const char* className);
// Opens the menu as a user would and clicks the entry; an entry in a submenu is reached through it.
bool clickMenuEntry(QMainWindow* window, const char* menuName, const std::function<bool(QAction*)>& wanted);

// Answers a file dialog as a user does: the folder first, then the name typed in the name field.
std::function<bool(QWidget*)> chooseFile(const std::string& path);

// The text without the project's own identity, the first identity line of the text.
std::string withoutProjectIdentity(std::string text);

// Closes the window's project through its File menu and opens the file again from the recent projects of
// the window that is left, with an empty project then; that window once it shows the file, null when a
// step failed.
NTarne::UiTarneModelWindow* reopenThroughRecent(NTarne::UiTarneApplication* application, QMainWindow* window,
                                                const std::string& path);

// "Quit" of the File menu.
bool quitThroughMenu(QMainWindow* window);
// Runs the scenario once the program's event loop runs; a step that failed leaves the rest undone, and
// the run still ends soon after instead of waiting for a user.
void runInEventLoop(NTarne::TarneStartup::Hooks& hooks, const std::function<void(QWidget*)>& scenario);

} // namespace TarneTest
