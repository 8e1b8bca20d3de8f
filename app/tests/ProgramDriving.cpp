/*
 * Runs the whole program inside the test process and drives it through its own windows.
 * AnsweredRun installs hooks: one makes the ModalAnswers with the application, another starts the
 * scenario once the event loop runs. A menu click that opens a modal dialog returns only after the
 * dialog has closed, so its answer has to be queued with expect() before the click; a timer then
 * hands the window to the step from inside the dialog's event loop. The functions that return a
 * callable taking a QWidget build such steps or wrap scenarios. Waiting is done with QTest's
 * polling waits, which keep events flowing, and results are read from the project's model or from
 * what the widgets show.
 */
#include "ProgramDriving.h"

#include "CoreUi/UiAction.h"
#include "CoreUi/UiDialog.h"
#include "CoreUi/UiDrawableSurface.h"
#include "CoreUi/UiTabWidget.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocumentAssembly.h"
#include "Model/MDocumentFrame.h"
#include "ModelUi/UiDocumentAssemblyItem.h"
#include "ProcessUi/UiCommandProgressDialog.h"
#include "ProcessUi/UiOperationDescriptorItem.h"
#include "Reflection/MObjectFactory.h"
#include "Tarne/MainWindow.h"
#include "Tarne/UiApplication.h"
#include "Tarne/UiTarneApplication.h"
#include "Tarne/UiTarneModelWindow.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBox>
#include <QWindow>
#include <gtest/gtest.h>

namespace TarneTest {

using NTarne::MTarneModel;

ModalAnswers::ModalAnswers()
{
    // Timers are delivered by whichever event loop is running, also the nested one of a modal
    // dialog, so the poll goes on while the click that opened the dialog is still waiting.
    m_timer.setInterval(50);
    connect(&m_timer, &QTimer::timeout, this, &ModalAnswers::poll);
    m_timer.start();
}

// Does two jobs at each beat: it times how long the same modal window has stayed, and it hands a
// newly seen window to the first queued step. The handing over is put off to the next turn of the
// event loop.
void ModalAnswers::poll()
{
    QWidget* modal = QApplication::activeModalWidget();
    // A window that nothing answers holds the click that opened it, and the run would hang until the test
    // runner kills it without a word: it fails the test, naming the window, and is closed.
    if (modal != m_watched) {
        // The clock restarts whenever the modal window changes, so the limit counts for one window
        // and not for a chain of them. A progress window is exempt below, as its command may
        // rightly take longer.
        m_watched = modal;
        m_watchedFor.start();
    } else if (modal && !qobject_cast<ProcessUi::UiCommandProgressDialog*>(modal) &&
               m_watchedFor.elapsed() > UnansweredLimitMs) {
        ADD_FAILURE() << "a window stayed open unanswered for " << UnansweredLimitMs / 1000
                      << " s: " << state();
        // Forgotten so that a window which refuses to close gets a fresh term: the next poll
        // starts the clock again instead of adding a failure every 50 ms.
        m_watched = nullptr;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    // m_last is the window already handed over. It is not handed over again until the turn below
    // clears it or the window is destroyed, which empties the QPointer.
    if (!modal || !modal->isVisible() || modal == m_last)
        return;
    m_last = modal;
    // The window may be gone by the next turn: a box its owner closes itself is forgotten then too.
    QTimer::singleShot(0, this, [this, watched = QPointer<QWidget>(modal)] {
        QWidget* modal = watched.data();
        if (!modal) {
            m_last = nullptr;
            return;
        }
        // The step may wait in an event loop of its own: it is taken off the queue while it runs, and the
        // window stays the one seen, so that it is not answered twice.
        if (!m_steps.empty()) {
            auto step = std::move(m_steps.front());
            m_steps.erase(m_steps.begin());
            const bool answered = step(modal);
            // While the step waited in its own event loop, a poll may have handed over another
            // window, opened on top of this one; that newer mark must stay.
            if (watched == m_last)
                m_last = nullptr;
            if (answered)
                return;
            // A declined step returns to the front, which keeps the order of the answers. With
            // chooseFile queued and a message box coming first, the step declines, the box is
            // noted and dismissed below, and the step still waits for its file dialog.
            m_steps.insert(m_steps.begin(), std::move(step));
        } else {
            // With no step queued the window is offered again at a later poll, so an expect() that
            // comes after the window has opened still reaches it.
            m_last = nullptr;
        }
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            m_unexpected.append(box->text());
            // The button that Escape would press comes first, the default button only when there
            // is no such button, and a box with neither is rejected.
            if (QAbstractButton* button = box->escapeButton() ? box->escapeButton() : box->defaultButton())
                button->click();
            else
                box->reject();
        }
    });
}

// Reads for example: 1 steps waiting; the modal window: QFileDialog "Open"; boxes dismissed: A |
// B. The window is looked up at the time of the call, so it is the one blocking just then.
std::string ModalAnswers::state() const
{
    const QWidget* modal = QApplication::activeModalWidget();
    return std::to_string(m_steps.size()) + " steps waiting; the modal window: " +
           (modal ? std::string(modal->metaObject()->className()) + " \"" +
                        modal->windowTitle().toStdString() + "\""
                  : std::string("none")) +
           "; boxes dismissed: " + m_unexpected.join(" | ").toStdString();
}

QString shotFolder()
{
    // Makes missing parent folders too and is content with a folder that exists. A failure is not
    // reported here; it shows as the empty path saveShot returns.
    QDir().mkpath(QStringLiteral(ZAVREK_SHOT_DIR));
    return QStringLiteral(ZAVREK_SHOT_DIR);
}

QPixmap shownPixels(QWidget* window)
{
    QPixmap picture;
    // The offscreen platform has no screen to copy from. A null picture, from there or from a
    // screen that cannot be grabbed, falls back to letting the widget paint itself.
    if (QGuiApplication::platformName() != QLatin1String("offscreen") && window->screen())
        picture = window->screen()->grabWindow(window->winId());
    return picture.isNull() ? window->grab() : picture;
}

// The picture format follows from the suffix of the name, so the name needs one that Qt can write,
// such as ".png".
QString saveShot(QWidget* window, const QString& name)
{
    const QString file = shotFolder() + "/" + name;
    return shownPixels(window).save(file) ? file : QString();
}

// Null for a null window as well as for a model of another type, so the callers that poll may pass
// whatever window there is at the moment.
MTarneModel::Shared projectOf(NTarne::UiTarneModelWindow* window)
{
    return window ? std::dynamic_pointer_cast<MTarneModel>(window->getModel()) : nullptr;
}

CoreUi::UiDrawableSurface* shownCanvas(QWidget* window)
{
    // A widget counts as visible only when its parents are too, which passes over canvases on
    // hidden pages. The window itself must not be null.
    for (auto* surface : window->findChildren<CoreUi::UiDrawableSurface*>())
        if (surface->isVisible())
            return surface;
    return nullptr;
}

NModel::MDocument::Shared shownDocument(NTarne::UiTarneModelWindow* projectWindow)
{
    auto* central = qobject_cast<CoreUi::UiWidget*>(projectWindow->centralPanel());
    auto* surface = central ? central->findChild<CoreUi::UiDrawableSurface*>() : nullptr;
    if (!surface || !surface->isVisible() || !surface->getImage())
        return nullptr;
    auto descriptor = central->getWidget();
    auto frame = NModel::MCompositionFrame::Cast(descriptor ? descriptor->getDataObject() : nullptr);
    // Index 0 takes the first document frame of the composition frame; further ones are not looked
    // at.
    auto documentFrame = frame ? frame->getDocumentFrame(uint64_t(0)) : nullptr;
    return documentFrame ? documentFrame->getDocument() : nullptr;
}

// The assertions leave only this function. A caller that must not go on after a failure has to
// check for it, as importAndShow does with ASSERT_NO_FATAL_FAILURE.
void typeIntoBox(QMainWindow* window, QAbstractSpinBox* box, const QString& text)
{
    // Without a window manager no window is active once a dialog has closed.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // Near the left edge the click lands in the text field and keeps clear of step buttons at the
    // right.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(8, box->height() / 2));
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->hasFocus(); }, 3000));
    // The first key then replaces the old value; without the selection the typed text would be
    // inserted into it.
    box->selectAll();
    QTest::keyClicks(box, text);
    // Return makes the box take the text as its value and report the editing as finished, also
    // where it does not follow each key.
    QTest::keyClick(box, Qt::Key_Return);
}

// Gives all three pointers or none, so testing one field is enough. value(0) yields null for an
// empty list of windows, where first() would need an element.
FirstWindow firstWindowOf(QWidget* mainWidget)
{
    auto* application = qobject_cast<NTarne::UiTarneApplication*>(mainWidget);
    NTarne::UiTarneModelWindow* projectWindow = application ? application->windows().value(0) : nullptr;
    MainWindow* window = projectWindow ? projectWindow->mainWindow() : nullptr;
    if (!window || !QTest::qWaitForWindowExposed(window))
        return FirstWindow();
    return FirstWindow{application, projectWindow, window};
}

NTarne::UiTarneModelWindow* shownProjectWindow(QWidget* mainWidget)
{
    const FirstWindow opened = firstWindowOf(mainWidget);
    if (!opened.window)
        return nullptr;
    opened.window->resize(1500, 950);
    return opened.projectWindow;
}

std::function<void(QWidget*)>
inShownWindow(const std::function<void(NTarne::UiTarneModelWindow*, MainWindow*)>& scenario)
{
    // The scenario is captured by copy, because the callable runs later, from the event loop, when
    // the caller's own object may be gone.
    return [scenario](QWidget* mainWidget) {
        NTarne::UiTarneModelWindow* projectWindow = shownProjectWindow(mainWidget);
        ASSERT_TRUE(projectWindow);
        scenario(projectWindow, projectWindow->mainWindow());
    };
}

// Unlike inShownWindow, this leaves the window at the size the program gave it and passes the
// application widget along.
std::function<void(QWidget*)> inFirstWindow(const std::function<void(const FirstWindow&)>& scenario)
{
    return [scenario](QWidget* mainWidget) {
        const FirstWindow opened = firstWindowOf(mainWidget);
        ASSERT_TRUE(opened.window);
        scenario(opened);
    };
}

std::vector<std::string> documentNames(const MTarneModel::Shared& project)
{
    std::vector<std::string> names;
    auto compositions = project ? project->getModelCompositions() : nullptr;
    auto composition = compositions ? compositions->getItem(0) : nullptr;
    // A missing project or composition becomes an empty vector, so the loop does not run and the
    // result is empty. Null assemblies and null documents are skipped, so the size of the result
    // counts only documents that are there.
    for (const auto& assembly :
         composition ? composition->getAssemblyValues() : std::vector<NModel::MDocumentAssembly::Shared>())
        for (uint64_t i = 0; assembly && i < assembly->getDocumentCount(); ++i)
            if (auto document = assembly->getDocument(i))
                names.push_back(document->getNameValue());
    return names;
}

// Two documents a and b give: the documents (2): "a", "b". None give: the documents (0).
std::string documentsText(const MTarneModel::Shared& project)
{
    const auto names = documentNames(project);
    std::string text = "the documents (" + std::to_string(names.size()) + ")";
    for (size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? ": \"" : ", \"") + names[i] + "\"";
    return text;
}

// The titles keep their mnemonic marks, as in "&File", and come in the order of the menu bar,
// hidden menus included.
QStringList menuTitles(QMainWindow* window)
{
    QStringList titles;
    for (QAction* action : window->menuBar()->actions())
        titles.append(action->text());
    return titles;
}

// A class name the factory does not know gives a null type and so false: a misspelt name shows up
// as an entry that is not found.
bool isCommandOf(QAction* action, const char* className)
{
    auto* uiAction = qobject_cast<CoreUi::UiAction*>(action);
    auto command = uiAction ? uiAction->getCommand() : nullptr;
    auto type = NReflection::MObjectFactory::findClass(className);
    return command && type && command->getType()->is(type);
}

// Only the pointer is kept, so the name must outlive the returned callable; a string literal does.
std::function<bool(QAction*)> byCommand(const char* className)
{
    return [className](QAction* action) { return isCommandOf(action, className); };
}

// Searches the menu's own entries first, then one level of submenus. True means that the entry was
// clicked, not that its command succeeded. When the command opens a modal dialog, the call returns
// only after that dialog has closed, so the answer must be queued before.
bool clickMenuEntry(QMainWindow* window, const char* menuName, const std::function<bool(QAction*)>& wanted)
{
    // Looked up by object name, such as "menuFile", not by the title the user reads.
    auto* menu = window->findChild<QMenu*>(QString::fromLatin1(menuName));
    if (!menu)
        return false;
    // popup() returns at once where exec() would block. It also lets the menu announce that it is
    // about to show, so entries filled in at that moment are there for the search below.
    menu->popup(window->mapToGlobal(QPoint(20, 20)));
    if (!QTest::qWaitForWindowExposed(menu))
        return false;
    QMenu* target = menu;
    QAction* entry = nullptr;
    for (QAction* action : menu->actions())
        if (wanted(action))
            entry = action;
    if (!entry) {
        for (QAction* action : menu->actions()) {
            QMenu* sub = action->menu();
            if (!sub)
                continue;
            // The entries are read before the submenu is opened, so they have to exist by then.
            for (QAction* inner : sub->actions())
                if (wanted(inner)) {
                    // Opened from the keyboard: a click on a submenu's entry only arms its hover delay.
                    menu->setActiveAction(action);
                    QTest::keyClick(menu, Qt::Key_Right);
                    if (!QTest::qWaitForWindowExposed(sub))
                        return false;
                    // actionGeometry() and the click position are relative to the menu that holds
                    // the entry, so the click must go to the submenu.
                    target = sub;
                    entry = inner;
                    break;
                }
            if (entry)
                break;
        }
    }
    if (!entry) {
        // An open popup would catch the mouse and the keys of the steps that follow.
        menu->hide();
        return false;
    }
    // An entry follows its command's state within the beat of the actions (a second), as a user sees it.
    if (!QTest::qWaitFor([entry] { return entry->isEnabled(); }, 3000)) {
        menu->hide();
        return false;
    }
    QTest::mouseClick(target, Qt::LeftButton, {}, target->actionGeometry(entry).center());
    return true;
}

QString shownTitle(QWidget* window)
{
    return window && window->windowHandle() ? window->windowHandle()->title() : QString();
}

// The mark has to be the last character: "Project*" counts, "Project* - Tarne" does not.
bool showsMark(QWidget* window)
{
    return shownTitle(window).endsWith(QLatin1Char('*'));
}

QTabWidget* tabsOf(QWidget* panel)
{
    auto* tabs = qobject_cast<CoreUi::UiTabWidget*>(panel);
    return tabs ? tabs->tabWidget() : nullptr;
}

QTabWidget* librariesTabs(MainWindow* window)
{
    return tabsOf(window->librariesDock()->widget());
}

QWidget* openLibrary(MainWindow* window, const QString& tab)
{
    QTabWidget* libraries = librariesTabs(window);
    if (!libraries)
        return nullptr;
    for (int i = 0; i < libraries->count(); ++i)
        if (libraries->tabText(i) == tab)
            QTest::mouseClick(libraries->tabBar(), Qt::LeftButton, {},
                              libraries->tabBar()->tabRect(i).center());
    // Checks what is open and not whether a click was made: an unknown tab title, or a click that
    // did not take, gives null instead of the page of another tab.
    return libraries->tabText(libraries->currentIndex()) == tab ? libraries->currentWidget() : nullptr;
}

ProcessUi::UiOperationDescriptorItem* libraryTile(MainWindow* window, const QString& tab,
                                                  const QString& title, const QString& page)
{
    // Effects come in pages of a tool box, objects in one list.
    QWidget* shelf = openLibrary(window, tab);
    // The tool box, where there is one, decides whether the page matters. A click on its button
    // opens the page, and tiles on the closed pages stay invisible, so the search below passes
    // over them.
    if (auto* toolBox = shelf ? shelf->findChild<QToolBox*>() : nullptr) {
        for (auto* button : toolBox->findChildren<QAbstractButton*>())
            if (button->text() == page && button->isVisible())
                QTest::mouseClick(button, Qt::LeftButton);
        shelf = toolBox;
    }
    if (!shelf)
        return nullptr;
    ProcessUi::UiOperationDescriptorItem* found = nullptr;
    (void)QTest::qWaitFor(
        [&] {
            // The children are listed anew at each try, since tiles may appear only after the page
            // has opened. A timeout is told by the null result.
            for (auto* item : shelf->findChildren<ProcessUi::UiOperationDescriptorItem*>())
                if (item->isVisible() && item->getTitleLabel() && item->getTitleLabel()->text() == title)
                    found = item;
            return found != nullptr;
        },
        3000);
    return found;
}

std::function<bool(QWidget*)> chooseFile(const std::string& path)
{
    return [path](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        if (!dialog)
            return false;
        // For "/tmp/a/b.png" the dialog is set to the folder "/tmp/a" and the name "b.png".
        const QFileInfo target(QString::fromStdString(path));
        dialog->setDirectory(target.absolutePath());
        // The name is the one Qt's own dialog gives its field. A dialog without such a field is
        // declined, and the step stays queued.
        auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (!name)
            return false;
        // A dialog kept between runs still has the file chosen last selected in its list. Qt drops that
        // choice for a name typed into the focused field, but adds a name set into a field without the focus
        // to it, and the field then names both files: so it goes when the answer comes before the window
        // system has activated the window, as it may on a busy machine. The file is chosen in the list
        // first, as a click on it does, so that the answer is the same with the focus or without it.
        dialog->selectFile(target.absoluteFilePath());
        name->setText(target.fileName());
        // accept() is protected in QFileDialog but public in QDialog. The call is virtual, so the
        // file dialog's own checks of the name still run.
        static_cast<QDialog*>(dialog)->accept();
        return true;
    };
}

std::function<bool(QWidget*)> typeIntoFileDialog(const std::string& folder, const QString& typed)
{
    return [folder, typed](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
        if (!name)
            return false;
        dialog->setDirectory(QString::fromStdString(folder));
        // Typed key by key into the focused field, as a user types: the dialog treats a text set from
        // outside as a choice of its own. The field has the focus only once the window system has activated
        // the window, which on a busy machine may come after the answer does; without the focus the dialog
        // keeps the file chosen in an earlier run beside the names typed and writes over what is typed.
        dialog->activateWindow();
        name->setFocus();
        // Events are handled during this wait and the poll goes on; the mark in m_last keeps it
        // from offering this dialog again. If the focus does not come, the step declines and is
        // tried again later.
        if (!QTest::qWaitFor([name] { return name->hasFocus(); }, 10000))
            return false;
        name->clear();
        QTest::keyClicks(name, typed);
        static_cast<QDialog*>(dialog)->accept();
        return true;
    };
}

// The object returned is the one the dialog holds, not a copy, so answerCommandDialog can fill in
// the dialog by writing to it.
NCommand::MCommand::Shared commandOfCommandDialog(QWidget* modal)
{
    auto* dialog = qobject_cast<CoreUi::UiDialog*>(modal);
    auto descriptor = dialog ? dialog->getDialog() : nullptr;
    return descriptor ? std::dynamic_pointer_cast<NCommand::MCommand>(descriptor->getDataObject()) : nullptr;
}

// The whole text is compared, mnemonic marks included. True means that the button was found; a
// disabled button ignores the click.
bool clickButtonOf(QWidget* window, const char* text)
{
    for (auto* button : window->findChildren<QPushButton*>())
        if (button->text() == QLatin1String(text)) {
            button->click();
            return true;
        }
    return false;
}

bool clickOkOf(QWidget* modal)
{
    return clickButtonOf(modal, "OK");
}

std::function<bool(QWidget*)>
answerCommandDialog(const char* commandClass,
                    const std::function<void(const NCommand::MCommand::Shared&)>& fill)
{
    return [=](QWidget* modal) {
        const auto command = commandOfCommandDialog(modal);
        if (!command || !command->getType()->is(NReflection::MObjectFactory::findClass(commandClass)))
            return false;
        fill(command);
        // Without an "OK" button the step declines and is offered the window again, and then fill
        // runs once more, so it should stand being repeated. The class name is kept as a pointer
        // and must live until then.
        return clickOkOf(modal);
    };
}

QWidget* shownProgressWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<ProcessUi::UiCommandProgressDialog*>(widget) && widget->isVisible())
            return widget;
    return nullptr;
}

// Takes the text out up to the line break and leaves the break, so the number of lines stays:
// "A\n\tUUID::=1\nB" becomes "A\n\nB". Later identity lines are kept. If no line break follows,
// the count passed to erase exceeds what is left, and everything to the end goes.
std::string withoutProjectIdentity(std::string text)
{
    const auto start = text.find("\tUUID::=");
    if (start != std::string::npos)
        text.erase(start, text.find('\n', start) - start);
    return text;
}

NTarne::UiTarneModelWindow* reopenThroughRecent(NTarne::UiTarneApplication* application, QMainWindow* window,
                                                const std::string& path)
{
    if (!clickMenuEntry(window, "menuFile", byCommand("CCloseModel")))
        return nullptr;
    QTest::qWait(100);
    // Objects given to deleteLater() go only when control returns to their event loop, and the
    // scenario is still running inside it. This call deletes them before the windows are counted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (application->windows().size() != 1)
        return nullptr;
    NTarne::UiTarneModelWindow* left = application->windows().first();
    auto project = projectOf(left);
    if (!project || !project->getPathValue().empty() || !left->mainWindow())
        return nullptr;
    if (!clickMenuEntry(left->mainWindow(), "menuFile", [&](QAction* action) {
            // Only the end of the text is compared, so an entry may carry something in front of
            // the path.
            return isCommandOf(action, "COpenRecentModel") &&
                   action->text().endsWith(QString::fromStdString(path));
        }))
        return nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            // The list is read anew at each try, and value(0) bears a moment without windows, so
            // the file may be opened in the same window or in another one.
            auto opened = projectOf(application->windows().value(0));
            return opened && opened->getPathValue() == path;
        },
        10000);
    return shown ? application->windows().first() : nullptr;
}

// Compared with the mnemonic mark, so a changed or translated text makes this return false.
bool quitThroughMenu(QMainWindow* window)
{
    return clickMenuEntry(window, "menuFile", [](QAction* action) { return action->text() == "&Quit"; });
}

bool saveAsAndQuit(ModalAnswers& answers, QMainWindow* window, const MTarneModel::Shared& project,
                   const std::string& path)
{
    answers.expect(chooseFile(path));
    if (!clickMenuEntry(window, "menuFile", byCommand("CSaveModelAs")) ||
        !QTest::qWaitFor(
            [&] { return QFileInfo::exists(QString::fromStdString(path)) && !project->getModifiedValue(); },
            60000))
        return false;
    return quitThroughMenu(window);
}

// The list is held by reference and must outlive the queued step.
std::function<bool(QWidget*)> noteBox(QStringList& texts, const QString& picture)
{
    return [&texts, picture](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        if (!box)
            return false;
        texts.append(box->text());
        if (!picture.isEmpty()) {
            // Gives the box time to be painted before the screen is copied. The check that follows
            // is not fatal, so the box is still closed when the picture could not be saved.
            QTest::qWait(200);
            EXPECT_FALSE(saveShot(box, picture).isEmpty());
        }
        box->accept();
        return true;
    };
}

// Each answer is queued just before its own click. The final count covers the whole project, so it
// must start without documents: three files added to one document make 4, which never equals 3.
// The time limit starts after the last click.
void importThroughMenu(ModalAnswers& answers, NTarne::UiTarneModelWindow* projectWindow,
                       const std::vector<std::string>& files, int timeoutMs)
{
    MainWindow* window = projectWindow->mainWindow();
    for (const std::string& file : files) {
        answers.expect(chooseFile(file));
        ASSERT_TRUE(clickMenuEntry(window, "menuFile", byCommand("CNewImageDocumentFromFile")));
    }
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return documentNames(projectOf(projectWindow)).size() == files.size(); }, timeoutMs))
        << answers.state();
}

void importFolderThroughMenu(ModalAnswers& answers, NTarne::UiTarneModelWindow* projectWindow,
                             const std::string& folder, int timeoutMs)
{
    // chooseFile splits the path into parent and last part, so the folder must be given without a
    // trailing slash: "/tmp/clip/" would leave the name empty.
    answers.expect(chooseFile(folder));
    ASSERT_TRUE(
        clickMenuEntry(projectWindow->mainWindow(), "menuFile", byCommand("CNewImageDocumentFromDir")));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return documentNames(projectOf(projectWindow)).size() == 1; }, timeoutMs))
        << answers.state();
}

void importAndShow(ModalAnswers& answers, NTarne::UiTarneModelWindow* projectWindow, const std::string& file,
                   const QSize& canvasSize, ShownPicture* shown)
{
    // An assertion that fails inside the called function returns only from there; this macro stops
    // here too, before the document is read from a project that may have none.
    ASSERT_NO_FATAL_FAILURE(importThroughMenu(answers, projectWindow, {file}, 120000));
    MainWindow* window = projectWindow->mainWindow();
    shown->document = projectOf(projectWindow)
                          ->getModelCompositions()
                          ->getItem(0)
                          ->getAssemblyValues()
                          .at(0)
                          ->getDocument(0);
    ModelUi::UiDocumentAssemblyItem* tile = nullptr;
    // The tile may be made some time after the document has arrived, so it is awaited. The fields
    // of shown are set one by one, and after a failure the later ones keep their old values.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return (tile = window->findChild<ModelUi::UiDocumentAssemblyItem*>()) != nullptr; }, 10000));
    shown->tile = tile;
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    CoreUi::UiDrawableSurface* surface = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            surface = shownCanvas(window);
            // The expected size tells the imported picture from an empty canvas or one still
            // showing something else.
            return surface && surface->getImageSize() == canvasSize;
        },
        60000));
    shown->surface = surface;
}

int runProgramInProcess(const NTarne::TarneStartup::Hooks& hooks)
{
    std::string program = "tarne";
    // Built like the arguments of main(): writable text and a closing null pointer that argc does
    // not count. Both locals live until run() returns.
    std::vector<char*> argv = {program.data(), nullptr};
    return NTarne::TarneStartup::run(1, argv.data(), hooks);
}

void runInEventLoop(NTarne::TarneStartup::Hooks& hooks, const std::function<void(QWidget*)>& scenario)
{
    hooks.eventLoopStarted = [scenario](QWidget* mainWidget) {
        scenario(mainWidget);
        // A failed step can leave a question open or a project modified, and Qt's quit asks the windows
        // to close, which they may refuse: such a run ends with exit, which leaves every event loop.
        if (::testing::Test::HasFailure()) {
            // Put off by one turn so that the exit comes after this hook has returned to the event
            // loop. HasFailure() also counts failures that are not fatal.
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
            return;
        }
        // A scenario that passed normally quits by itself. If not, quit is tried 10 s after its
        // end, and since windows may refuse that, exit follows at 20 s with code 1, which ended()
        // reports. With qApp as the context the timers go with the application and cannot reach a
        // later run.
        QTimer::singleShot(10000, qApp, &QCoreApplication::quit);
        QTimer::singleShot(20000, qApp, [] { QCoreApplication::exit(1); });
    };
}

AnsweredRun::AnsweredRun()
{
    // The timer in ModalAnswers needs the application to exist, so it is made here and not in the
    // constructor. The hook keeps this object's address: the object must stay in place until the
    // run is over.
    hooks.applicationCreated = [this](UiApplication&) { answers = std::make_unique<ModalAnswers>(); };
}

std::function<void(QWidget*)> AnsweredRun::noted(const std::function<void(QWidget*)>& scenario)
{
    return [this, scenario](QWidget* mainWidget) {
        // Set before the scenario starts, so one that breaks off at a failed assertion still
        // counts as run.
        m_scenarioRan = true;
        scenario(mainWidget);
    };
}

// Without an application there are no answers to check, and a scenario that ran without them is a
// failure of its own. The flag is not reset, so an object serves one run.
bool AnsweredRun::ended(int exitCode)
{
    EXPECT_EQ(exitCode, 0);
    // Made with the application, which every run that reached its scenario had.
    EXPECT_TRUE(answers || !m_scenarioRan);
    if (answers) {
        EXPECT_TRUE(answers->unexpected().isEmpty()) << answers->unexpected().join("\n").toStdString();
    }
    answers.reset();
    return m_scenarioRan;
}

bool AnsweredRun::run(const std::function<void(QWidget*)>& scenario)
{
    // The hook has to be in place before the program starts; it replaces an eventLoopStarted hook
    // set earlier.
    runInEventLoop(hooks, noted(scenario));
    return ended(runProgramInProcess(hooks));
}

} // namespace TarneTest
