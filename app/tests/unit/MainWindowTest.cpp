// The main window form: its Window menu over the three docks, the five panel operations, and the close that
// its project window decides.

#include "AppTestSupport.h"

#include "ModelUi/UiModelWidget.h"
#include "Tarne/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QStackedWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A project window that answers the close request as it is told.
class DecidingOwner : public ModelUi::UiModelWidget
{
public:
    bool closeModel() override
    {
        ++asked;
        return answer;
    }
    bool answer = true;
    int asked = 0;
};

QAction* entry(MainWindow& window, const QString& text)
{
    for (QMenu* menu : window.menuBar()->findChildren<QMenu*>())
        if (menu->title() == QStringLiteral("&Window"))
            for (QAction* action : menu->actions())
                if (action->text() == text)
                    return action;
    return nullptr;
}

struct ShownWindow
{
    ShownWindow() : window(new MainWindow(&owner, nullptr))
    {
        window->createWindowMenu();
        window->setLibrariesWidget(new QLabel("tools"), "Toolbox");
        window->setPropertiesWidget(new QLabel("effects"), "Effects");
        window->setContentWidget(new QLabel("sequence"), "Sequence");
        window->resize(800, 600);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window));
    }
    ~ShownWindow()
    {
        owner.answer = true;
        delete window.data();
    }
    bool docksShown() const
    {
        return window->librariesDock()->isVisible() && window->propertiesDock()->isVisible() &&
               window->contentDock()->isVisible();
    }
    bool docksHidden() const
    {
        return window->librariesDock()->isHidden() && window->propertiesDock()->isHidden() &&
               window->contentDock()->isHidden();
    }

    DecidingOwner owner;
    QPointer<MainWindow> window;
};

} // namespace

TEST(TarneMainWindow, TheWindowMenuNamesTheDocksAndItsShortcuts)
{
    ShownWindow shown;
    QMenu* menu = nullptr;
    for (QAction* action : shown.window->menuBar()->actions())
        if (action->text() == QStringLiteral("&Window"))
            menu = action->menu();
    ASSERT_TRUE(menu);
    QStringList entries;
    for (QAction* action : menu->actions())
        entries.append(action->isSeparator() ? QStringLiteral("-")
                                             : action->text() + " " + action->shortcut().toString());
    EXPECT_EQ(entries, QStringList({"Full screen F11", "-", "Toolbox Alt+1", "Effects Alt+3",
                                    "Sequence Alt+4", "-", "Show All Alt+0"}));
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) {
            EXPECT_TRUE(action->isCheckable()) << action->text().toStdString();
        }
}

TEST(TarneMainWindow, ShowAllHidesAndShowsTheDocksAndTheirEntriesFollow)
{
    ShownWindow shown;
    QAction* showAll = entry(*shown.window, "Show All");
    QAction* toolbox = entry(*shown.window, "Toolbox");
    QAction* effects = entry(*shown.window, "Effects");
    QAction* sequence = entry(*shown.window, "Sequence");
    ASSERT_TRUE(showAll && toolbox && effects && sequence);
    ASSERT_TRUE(shown.docksShown());
    EXPECT_TRUE(showAll->isChecked());

    showAll->trigger();
    EXPECT_FALSE(showAll->isChecked());
    EXPECT_TRUE(shown.docksHidden());
    EXPECT_FALSE(toolbox->isChecked());
    EXPECT_FALSE(effects->isChecked());
    EXPECT_FALSE(sequence->isChecked());

    // One dock shown through its own entry: "Show All" has no link back from the docks.
    effects->trigger();
    EXPECT_TRUE(shown.window->propertiesDock()->isVisible());
    EXPECT_TRUE(effects->isChecked());
    EXPECT_FALSE(showAll->isChecked());

    showAll->trigger();
    EXPECT_TRUE(showAll->isChecked());
    EXPECT_TRUE(shown.docksShown());
    EXPECT_TRUE(toolbox->isChecked() && effects->isChecked() && sequence->isChecked());
}

TEST(TarneMainWindow, ClosingADockUnchecksItsEntryWhichShowsItAgain)
{
    ShownWindow shown;
    QAction* sequence = entry(*shown.window, "Sequence");
    ASSERT_TRUE(sequence);
    shown.window->contentDock()->close();
    EXPECT_FALSE(shown.window->contentDock()->isVisible());
    EXPECT_FALSE(sequence->isChecked());
    sequence->trigger();
    EXPECT_TRUE(shown.window->contentDock()->isVisible());
    EXPECT_TRUE(sequence->isChecked());
}

TEST(TarneMainWindow, FullScreenTogglesBetweenFullScreenAndMaximized)
{
    ShownWindow shown;
    QAction* fullScreen = entry(*shown.window, "Full screen");
    ASSERT_TRUE(fullScreen);
    EXPECT_FALSE(fullScreen->isChecked());
    fullScreen->trigger();
    EXPECT_TRUE(shown.window->windowState() & Qt::WindowFullScreen);
    fullScreen->trigger();
    EXPECT_FALSE(shown.window->windowState() & Qt::WindowFullScreen);
    EXPECT_TRUE(shown.window->windowState() & Qt::WindowMaximized);
}

TEST(TarneMainWindow, PanelOperationsFillAndEmptyTheDocksAndTheCentralStack)
{
    DecidingOwner owner;
    MainWindow window(&owner, nullptr);
    window.setAttribute(Qt::WA_DeleteOnClose, false);
    // Empty at start: the docks carry no title of the form.
    for (QDockWidget* dock : {window.librariesDock(), window.propertiesDock(), window.contentDock()})
        EXPECT_TRUE(dock->windowTitle().isEmpty());

    auto* tools = new QLabel("tools");
    window.setLibrariesWidget(tools, "Toolbox");
    EXPECT_EQ(window.librariesDock()->widget(), tools);
    EXPECT_EQ(window.librariesDock()->windowTitle(), QStringLiteral("Toolbox"));
    window.setLibrariesWidget(nullptr, QString());
    window.setPropertiesWidget(nullptr, QString());
    window.setContentWidget(nullptr, QString());
    for (QDockWidget* dock : {window.librariesDock(), window.propertiesDock(), window.contentDock()}) {
        EXPECT_FALSE(dock->widget());
        EXPECT_TRUE(dock->windowTitle().isEmpty());
    }
    delete tools;

    QStackedWidget* stack = window.centralStack();
    const int before = stack->count();
    window.removeCentralWidget(nullptr);
    EXPECT_EQ(stack->count(), before);
    // The form's stack starts without pages: the first one added is the current one.
    ASSERT_EQ(before, 0);
    auto* frame = new QLabel("frame");
    EXPECT_EQ(window.addCentralWidget(frame), 0);
    EXPECT_EQ(stack->currentWidget(), frame);
    EXPECT_EQ(frame->sizePolicy().horizontalPolicy(), QSizePolicy::Expanding);
    auto* second = new QLabel("second");
    EXPECT_EQ(window.addCentralWidget(second), 1);
    EXPECT_EQ(stack->currentWidget(), frame);
    window.removeCentralWidget(frame);
    EXPECT_EQ(stack->count(), 1);
    EXPECT_EQ(stack->currentWidget(), second);
    delete frame;
}

TEST(TarneMainWindow, TheProjectWindowDecidesTheCloseAndAClosedWindowGoes)
{
    ShownWindow shown;
    shown.owner.answer = false;
    EXPECT_FALSE(shown.window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(shown.window);
    EXPECT_TRUE(shown.window->isVisible());
    EXPECT_EQ(shown.owner.asked, 1);

    shown.owner.answer = true;
    EXPECT_TRUE(shown.window->close());
    EXPECT_EQ(shown.owner.asked, 2);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(shown.window.isNull());
}

TEST(TarneMainWindow, AWindowWhoseProjectWindowWentClosesFreely)
{
    auto* owner = new DecidingOwner;
    owner->answer = false;
    QPointer<MainWindow> window = new MainWindow(owner, nullptr);
    window->show();
    delete owner;
    EXPECT_FALSE(window->getOwner());
    EXPECT_TRUE(window->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(window.isNull());
}
