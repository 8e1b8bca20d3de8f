#pragma once

// How the tests of the whole program drive it as a user does: modal windows answered from inside their
// event loops, menu entries clicked through their menus, file dialogs filled in, and pictures of windows as
// the screen shows them.

#include "Command/MCommand.h"
#include "Model/MDocument.h"
#include "Reflection/MCompound.h"
#include "Tarne/MTarneModel.h"
#include "Tarne/TarneStartup.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPixmap>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class MainWindow;
class QAbstractSpinBox;
class QAction;
class QMainWindow;
class QTabWidget;
class QWidget;

namespace ProcessUi {
class UiOperationDescriptorItem;
}

namespace CoreUi {
class UiDrawableSurface;
}

namespace ModelUi {
class UiDocumentAssemblyItem;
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

    static constexpr qint64 UnansweredLimitMs = 150000;
    QTimer m_timer;
    QPointer<QWidget> m_last;
    QPointer<QWidget> m_watched;
    QElapsedTimer m_watchedFor;
    std::vector<std::function<bool(QWidget*)>> m_steps;
    QStringList m_unexpected;
};

// The folder of the run's pictures, made when needed.
QString shotFolder();
// The window as the screen shows it where there is a screen, else as the widget paints.
QPixmap shownPixels(QWidget* window);
// A picture of that to the shot folder; the file's path, empty when it could not be written.
QString saveShot(QWidget* window, const QString& name);

// The title as the window system shows it: Qt puts "*" in place of "[*]" while the window is modified.
QString shownTitle(QWidget* window);
// Whether that title marks unsaved changes.
bool showsMark(QWidget* window);

// The tab widget of a panel of tabs (the libraries, the properties); null for another widget.
QTabWidget* tabsOf(QWidget* panel);
QTabWidget* librariesTabs(MainWindow* window);
// The page of the libraries' tab, opened by a click on the tab.
QWidget* openLibrary(MainWindow* window, const QString& tab);
// The library tile with the title on the page of the library tab, the page opened first.
ProcessUi::UiOperationDescriptorItem* libraryTile(MainWindow* window, const QString& tab,
                                                  const QString& title, const QString& page = QString());

// The program's first project window, its main window shown at the size the pictures of the runs are taken
// at; null when the program shows none.
NTarne::UiTarneModelWindow* shownProjectWindow(QWidget* mainWidget);

NTarne::MTarneModel::Shared projectOf(NTarne::UiTarneModelWindow* window);
// The canvas the window shows; null when none is shown.
CoreUi::UiDrawableSurface* shownCanvas(QWidget* window);
// The document the canvas shows: the one of the frame the central view holds, once the canvas has its
// picture; null before.
NModel::MDocument::Shared shownDocument(NTarne::UiTarneModelWindow* projectWindow);
// Types the text into the box as a user does, in the window made active: a click into the box, what it
// holds selected, the text, then Return.
void typeIntoBox(QMainWindow* window, QAbstractSpinBox* box, const QString& text);

// The running program's application widget, its first project window and that window's main window once
// it is on the screen; all null when one of them is missing.
struct FirstWindow
{
    NTarne::UiTarneApplication* application = nullptr;
    NTarne::UiTarneModelWindow* projectWindow = nullptr;
    MainWindow* window = nullptr;
};
FirstWindow firstWindowOf(QWidget* mainWidget);
// The scenario on the program's first project window, shown as shownProjectWindow shows it, and its main
// window; the test fails when the program shows none.
std::function<void(QWidget*)>
inShownWindow(const std::function<void(NTarne::UiTarneModelWindow*, MainWindow*)>& scenario);
// The scenario on the program's first window once it is on the screen; the test fails when there is none.
std::function<void(QWidget*)> inFirstWindow(const std::function<void(const FirstWindow&)>& scenario);
// The names of the documents of the project's first composition, assembly by assembly.
std::vector<std::string> documentNames(const NTarne::MTarneModel::Shared& project);
// For a failure's message: how many documents there are, and their names.
std::string documentsText(const NTarne::MTarneModel::Shared& project);
QStringList menuTitles(QMainWindow* window);

bool isCommandOf(QAction* action, const char* className);
std::function<bool(QAction*)> byCommand(const char* className);
// Opens the menu as a user would and clicks the entry; an entry in a submenu is reached through it.
bool clickMenuEntry(QMainWindow* window, const char* menuName, const std::function<bool(QAction*)>& wanted);

// Answers a file dialog as a user does: the folder first, then the name typed in the name field.
std::function<bool(QWidget*)> chooseFile(const std::string& path);
// The same with the text typed key by key into the name field, several quoted names for instance.
std::function<bool(QWidget*)> typeIntoFileDialog(const std::string& folder, const QString& typed);

// The command a command dialog edits, as the dialog's own fields write it; null for another window.
NCommand::MCommand::Shared commandOfCommandDialog(QWidget* modal);
// Clicks the window's button of the text; false when it has none.
bool clickButtonOf(QWidget* window, const char* text);
// Clicks the window's "OK"; false when it has none.
bool clickOkOf(QWidget* modal);
// Answers the dialog of a command of the class: its fields filled as a user fills them (through the
// command the dialog edits), then "OK".
std::function<bool(QWidget*)>
answerCommandDialog(const char* commandClass,
                    const std::function<void(const NCommand::MCommand::Shared&)>& fill);
// A field of an object, as the type it has; null when there is none of that type.
template <class P> std::shared_ptr<P> fieldAs(const NReflection::MObject::Shared& object, const char* name)
{
    const auto compound = std::dynamic_pointer_cast<NReflection::MCompound>(object);
    return compound ? std::dynamic_pointer_cast<P>(compound->getField(name)) : nullptr;
}
// The progress window of a command that is on the screen; null when none is.
QWidget* shownProgressWindow();

// The text without the project's own identity, the first identity line of the text.
std::string withoutProjectIdentity(std::string text);

// Closes the window's project through its File menu and opens the file again from the recent projects of
// the window that is left, with an empty project then; that window once it shows the file, null when a
// step failed.
NTarne::UiTarneModelWindow* reopenThroughRecent(NTarne::UiTarneApplication* application, QMainWindow* window,
                                                const std::string& path);

// "Quit" of the File menu.
bool quitThroughMenu(QMainWindow* window);
// Saves the window's project as the file through "Save As" and its file dialog, so that quitting asks
// nothing, then quits through the File menu; false when a step did not come.
bool saveAsAndQuit(ModalAnswers& answers, QMainWindow* window, const NTarne::MTarneModel::Shared& project,
                   const std::string& path);
// Answers the next message box: its text noted, a picture of it kept under the name when one is given,
// then OK.
std::function<bool(QWidget*)> noteBox(QStringList& texts, const QString& picture = QString());
// Imports the picture files through the File menu, each through its file dialog, as a user does; fails the
// test unless the project then holds as many documents within the time.
void importThroughMenu(ModalAnswers& answers, NTarne::UiTarneModelWindow* projectWindow,
                       const std::vector<std::string>& files, int timeoutMs);
// Imports the folder's pictures as one clip through the File menu and its folder dialog; fails the test
// unless the project then holds the clip's document within the time.
void importFolderThroughMenu(ModalAnswers& answers, NTarne::UiTarneModelWindow* projectWindow,
                             const std::string& folder, int timeoutMs);

// A picture on the canvas: its document, the tile of the document, and the canvas.
struct ShownPicture
{
    NModel::MDocument::Shared document;
    ModelUi::UiDocumentAssemblyItem* tile = nullptr;
    CoreUi::UiDrawableSurface* surface = nullptr;
};
// Imports the picture file into an empty project and shows it by a click on its tile, as a user does;
// fails the test unless the canvas then shows a picture of the size within a minute.
void importAndShow(ModalAnswers& answers, NTarne::UiTarneModelWindow* projectWindow, const std::string& file,
                   const QSize& canvasSize, ShownPicture* shown);

// Runs the start-up as the program does, without arguments; its exit code.
int runProgramInProcess(const NTarne::TarneStartup::Hooks& hooks);
// Runs the scenario once the program's event loop runs; a step that failed leaves the rest undone, and
// the run still ends soon after instead of waiting for a user.
void runInEventLoop(NTarne::TarneStartup::Hooks& hooks, const std::function<void(QWidget*)>& scenario);

// A run of the program in this process whose scenario answers the program's modal windows: the answers are
// made with the application. At its end the program has exited with 0 and no message box came that no
// step expected.
class AnsweredRun
{
public:
    AnsweredRun();
    AnsweredRun(const AnsweredRun&) = delete;
    AnsweredRun& operator=(const AnsweredRun&) = delete;

    NTarne::TarneStartup::Hooks hooks;
    std::unique_ptr<ModalAnswers> answers;

    // The scenario, noted as run once it starts.
    std::function<void(QWidget*)> noted(const std::function<void(QWidget*)>& scenario);
    // The checks of the run's end, given the program's exit code; the answers go. Whether the scenario
    // ran.
    [[nodiscard]] bool ended(int exitCode);
    // The scenario run once the event loop runs (runInEventLoop), the program started without arguments,
    // and the checks of its end; whether the scenario ran.
    [[nodiscard]] bool run(const std::function<void(QWidget*)>& scenario);

private:
    bool m_scenarioRan = false;
};

} // namespace TarneTest
