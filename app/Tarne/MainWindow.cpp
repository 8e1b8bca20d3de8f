/*
 * Places the widgets it is handed into the docks and the central stack of the form. The Window
 * menu is tied to the docks in both directions, so that its check marks follow a dock however it
 * is shown or hidden. Fitting the libraries dock and saving the layout work on what is in place at
 * the time of the call, so they belong after the window has been filled.
 */
#include "Tarne/MainWindow.h"

#include "ui_MainWindow.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>
#include <QTabBar>
#include <QToolBar>

MainWindow::MainWindow(ModelUi::UiModelWidget* owner, QWidget* parent)
    : WModelWindow(owner, parent), ui(new Ui::MainWindow)
{
    ui->setupUi(this);
    // Clears the titles that come with the form; a dock stays untitled until its widget is set.
    ui->dockLibraries->setWindowTitle(QString());
    ui->dockProperties->setWindowTitle(QString());
    ui->dockContent->setWindowTitle(QString());
}

MainWindow::~MainWindow()
{
    // The form object is no QObject, so no parent would delete it.
    delete ui;
}

void MainWindow::setLibrariesWidget(QWidget* widget, const QString& title)
{
    ui->dockLibraries->setWidget(widget);
    ui->dockLibraries->setWindowTitle(title);
}

// Returns the page's index in the stack. Adding a page does not bring it to the front unless the
// stack was empty.
int MainWindow::addCentralWidget(QWidget* widget)
{
    if (widget)
        widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    return ui->stackCentral->addWidget(widget);
}

// The page is taken out and hidden but not deleted, and the stack remains its parent.
void MainWindow::removeCentralWidget(QWidget* widget)
{
    if (widget)
        ui->stackCentral->removeWidget(widget);
}

void MainWindow::setContentWidget(QWidget* widget, const QString& title)
{
    ui->dockContent->setWidget(widget);
    ui->dockContent->setWindowTitle(title);
}

void MainWindow::setPropertiesWidget(QWidget* widget, const QString& title)
{
    ui->dockProperties->setWidget(widget);
    ui->dockProperties->setWindowTitle(title);
}

QStackedWidget* MainWindow::centralStack() const
{
    return ui->stackCentral;
}

QDockWidget* MainWindow::librariesDock() const
{
    return ui->dockLibraries;
}

QDockWidget* MainWindow::propertiesDock() const
{
    return ui->dockProperties;
}

QDockWidget* MainWindow::contentDock() const
{
    return ui->dockContent;
}

void MainWindow::fitLibrariesDock()
{
    QWidget* panel = ui->dockLibraries->widget();
    // Takes the first tab bar found at any depth below the panel; a panel without one is left as
    // it is.
    auto* tabs = panel ? panel->findChild<QTabBar*>() : nullptr;
    if (!tabs || !ui->dockLibraries->isVisible() || ui->dockLibraries->isFloating())
        return;
    // A tab row that wants 320 pixels and has 250 is 70 short, so a dock 260 wide is asked to
    // become 330. The shortfall is added to the dock's own width, which may include margins around
    // the tabs.
    const int missing = tabs->sizeHint().width() - tabs->width();
    if (missing > 0)
        resizeDocks({ui->dockLibraries}, {ui->dockLibraries->width() + missing}, Qt::Horizontal);
}

QByteArray MainWindow::saveLayoutState()
{
    // Qt places tool bars and docks by their names: a tool bar that came without one gets a name from its
    // place among the others, so that the state holds it and Qt has nothing to warn about.
    int unnamed = 0;
    // The number counts only the nameless tool bars: one named bar followed by two without a name
    // gives toolBar1 and toolBar2.
    for (QToolBar* toolBar : findChildren<QToolBar*>(QString(), Qt::FindDirectChildrenOnly))
        if (toolBar->objectName().isEmpty())
            toolBar->setObjectName(QStringLiteral("toolBar%1").arg(++unnamed));
    return saveState();
}

void MainWindow::createWindowMenu()
{
    QMenu* menu = new QMenu(tr("&Window"), menuBar());
    menuBar()->addMenu(menu);

    auto entry = [this, menu](const QString& text, const char* shortcut, bool checked) {
        auto* action = new QAction(text, this);
        action->setCheckable(true);
        action->setChecked(checked);
        action->setShortcut(QKeySequence::fromString(QString::fromLatin1(shortcut)));
        menu->addAction(action);
        return action;
    };
    auto dockEntry = [&entry](const QString& text, const char* shortcut, QDockWidget* dock) {
        QAction* action = entry(text, shortcut, true);
        // The triggered signal comes from the user's action and not from setChecked, so the two
        // connections cannot set each other off in a loop.
        connect(action, &QAction::triggered, dock, &QDockWidget::setVisible);
        connect(dock, &QDockWidget::visibilityChanged, action, &QAction::setChecked);
    };

    QAction* fullScreen = entry(tr("Full screen"), "F11", false);
    connect(fullScreen, &QAction::triggered, this, &MainWindow::toggleFullScreen);
    menu->addSeparator();
    dockEntry(tr("Toolbox"), "Alt+1", ui->dockLibraries);
    dockEntry(tr("Effects"), "Alt+3", ui->dockProperties);
    dockEntry(tr("Sequence"), "Alt+4", ui->dockContent);
    menu->addSeparator();
    QAction* showAll = entry(tr("Show All"), "Alt+0", true);
    // The entries of the single docks need no update here, as each follows its dock's
    // visibilityChanged signal.
    connect(showAll, &QAction::triggered, this, [this](bool visible) {
        ui->dockLibraries->setVisible(visible);
        ui->dockContent->setVisible(visible);
        ui->dockProperties->setVisible(visible);
    });
}

// Leaving full screen always gives a maximized window, even if it had a smaller size before.
void MainWindow::toggleFullScreen(bool theIsFullScreen)
{
    if (theIsFullScreen)
        showFullScreen();
    else
        showMaximized();
}
