/*
 * Shows one project: this widget holds the project and its selection, while a separate MainWindow
 * carries the docks, menus and tool bars the user sees. doUpdate clears that window with
 * resetState and builds panels, progress bar and menus in a fixed order. After that the selection
 * leads: doItemsSelected and doItemsDeselected bring in or take away the properties panel, the
 * frame widget in the centre and the object editors in a tab of the properties. Replaced panels
 * are forgotten at once but deleted from the event loop. Closing stores the window's layout for
 * the next window.
 */
#include "Tarne/UiTarneModelWindow.h"

#include "Controls/IconBundle.h"
#include "CoreUi/UiProgressBar.h"
#include "CoreUi/UiTabWidget.h"
#include "CoreUi/WObjectFactory.h"
#include "CoreUi/WProgressBar.h"
#include "CoreUi/WSelectionManager.h"
#include "Model/MApplication.h"
#include "Model/MCompositionFrame.h"
#include "Model/MModel.h"
#include "Model/MModelItem.h"
#include "Model/MModelLibraries.h"
#include "Process/ApplicationServices.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MIndex.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MString.h"
#include "Reflection/MStringList.h"
#include "Runtime/MProduct.h"
#include "Tarne/MainWindow.h"
#include "Tarne/UiTarneApplication.h"

#include <QAction>
#include <QCloseEvent>
#include <QDockWidget>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTabWidget>
#include <QTimer>
#include <QToolBar>

namespace NTarne {

using namespace NReflection;

namespace {

// The maker's pages; the Help menu's entries carry them as their object names.
const char* const kWebsiteAddress = "https://zavrek.example/";
const char* const kSupportAddress = "https://zavrek.example/support/";
// Longest title of the properties dock in characters: of a trail of 45 the first 30 stay.
constexpr int kTitleLength = 30;
// Counts from 0, so the object editors are the third tab; a panel with fewer tabs gets it at its
// end.
constexpr int kObjectTabIndex = 2;
// The main window's place and its docks' and tool bars' layout as the user left them, in the user's
// preferences (base64 texts of Qt's saveGeometry and saveState).
const char* const kGeometryPreference = "MainWindow.Geometry";
const char* const kLayoutPreference = "MainWindow.State";
// The part of the screen a window takes on the first start.
constexpr double kFirstStartShare = 0.9;

// Empty when the preference is missing or is no string, which callers take as nothing remembered.
// Characters that are not base64 are skipped by the decoding, so damaged text still reaches Qt's
// restore calls, which refuse bytes they do not recognise.
QByteArray storedBytes(const char* key)
{
    auto stored = NProcess::ApplicationServices::current()->getPreference(key);
    auto type = stored ? stored->getType() : nullptr;
    if (!type || !type->is(MString::Class()))
        return QByteArray();
    return QByteArray::fromBase64(QByteArray::fromStdString(stored->toString()));
}

void storeBytes(const char* key, const QByteArray& bytes)
{
    (void)NProcess::ApplicationServices::current()->addPreference(
        key, MString::Create(bytes.toBase64().toStdString()));
}

QList<QAction*> actionsByNames(CoreUi::UiWidget* widget, const char* names)
{
    if (!widget)
        return {};
    return widget->getActionsByNames(MStringList::CreateFromString(names));
}

// The selection handlers are given a vector of items, of which they use the first; null when it is
// empty or something else came.
MObject::Shared firstItem(const MObject::Shared& items)
{
    auto vector = std::dynamic_pointer_cast<MObjectVector>(items);
    return vector && vector->getItemCount() > 0 ? vector->getItem(0) : nullptr;
}

// Finds the class by its name, so it may come from a plug-in; while none is registered under that
// name the answer is false.
bool isOfClass(const MObject::Shared& item, const char* className)
{
    auto type = MObjectFactory::findClass(className);
    return item && type && item->getType()->is(type);
}

// Takes a widget out of sight and lets it go once control is back in the event loop: it may be the
// widget whose handler runs now.
void discard(QWidget* widget)
{
    if (!widget)
        return;
    widget->hide();
    widget->deleteLater();
}

} // namespace

UiTarneModelWindow::UiTarneModelWindow(QWidget* parent) : ModelUi::UiModelWidget(parent)
{
    m_mainWindow = new MainWindow(this, nullptr);
    // One File tool bar for the window's whole life, emptied and filled again by every rebuild: made anew
    // it would go behind the tool bars others added meanwhile, and a remembered layout could not find it.
    m_fileToolBar = new QToolBar(tr("File Actions"));
    // Qt's saveState and restoreState know a tool bar by its object name.
    m_fileToolBar->setObjectName("toolBarFile");
    m_mainWindow->addToolBar(m_fileToolBar.data());
}

UiTarneModelWindow::~UiTarneModelWindow()
{
    // Within the destructor the call reaches this class's own resetState, which empties the docks
    // and so comes before the main window is let go.
    resetState();
    // The visible window is a top-level window of its own; it goes with its project window.
    if (m_mainWindow)
        m_mainWindow->deleteLater();
}

bool UiTarneModelWindow::initialize()
{
    ModelUi::UiModelWidget::initialize();
    return m_mainWindow != nullptr;
}

QWidget* UiTarneModelWindow::getPanelWidget()
{
    return m_mainWindow.data();
}

// Null before createProgressBar and again after resetState, so callers fetch it anew for each
// rebuild.
std::shared_ptr<NProcess::MProgressMonitor> UiTarneModelWindow::getProgressMonitor()
{
    return m_progressBar;
}

bool UiTarneModelWindow::showWindow()
{
    if (!m_mainWindow)
        return false;
    if (restoreWindowLayout()) {
        // The remembered geometry holds the window's state too: maximized, full screen or normal.
        m_mainWindow->show();
        return true;
    }
    // A first start: maximized, and at a size that fits the screen where no window manager maximizes it
    // or once the user takes it out of the maximized state.
    if (QScreen* screen = m_mainWindow->screen()) {
        const QRect area = screen->availableGeometry();
        // On an available area of 1920 by 1080 at the origin the size is 1728 by 972, and its
        // corner goes to (959 - 864, 539 - 486) = (95, 53).
        const QSize size(int(area.width() * kFirstStartShare), int(area.height() * kFirstStartShare));
        m_mainWindow->resize(size);
        m_mainWindow->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
    }
    m_mainWindow->showMaximized();
    // Runs once control is back in the event loop, after the window has been asked to maximize;
    // with the window as context the call is dropped if it is deleted first.
    QTimer::singleShot(0, m_mainWindow.data(), &MainWindow::fitLibrariesDock);
    return true;
}

// Without usable geometry the answer is false and showWindow takes its first-start path. A layout
// that is missing or refused does not matter to the result: the window then keeps its docks as
// built.
bool UiTarneModelWindow::restoreWindowLayout()
{
    const QByteArray geometry = storedBytes(kGeometryPreference);
    if (geometry.isEmpty() || !m_mainWindow->restoreGeometry(geometry))
        return false;
    const QByteArray layout = storedBytes(kLayoutPreference);
    if (!layout.isEmpty())
        (void)m_mainWindow->restoreState(layout);
    return true;
}

void UiTarneModelWindow::rememberWindowLayout()
{
    // A window that was never shown has no place of its own to remember.
    if (!m_mainWindow || !m_mainWindow->testAttribute(Qt::WA_WState_Created))
        return;
    storeBytes(kGeometryPreference, m_mainWindow->saveGeometry());
    storeBytes(kLayoutPreference, m_mainWindow->saveLayoutState());
}

void UiTarneModelWindow::bringToFront()
{
    if (!m_mainWindow)
        return;
    // A hidden window is shown maximized. A minimized one loses that one flag, so it returns to
    // the maximized or normal state it had.
    if (m_mainWindow->isHidden())
        m_mainWindow->showMaximized();
    else if (m_mainWindow->isMinimized())
        m_mainWindow->setWindowState(m_mainWindow->windowState() & ~Qt::WindowMinimized);
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

CoreUi::UiWidget* UiTarneModelWindow::applicationWidget()
{
    return qobject_cast<CoreUi::UiWidget*>(getMainWidget());
}

CoreUi::UiWidget* UiTarneModelWindow::contentWidget() const
{
    return qobject_cast<CoreUi::UiWidget*>(m_contentPanel.data());
}

void UiTarneModelWindow::updateTitle()
{
    auto model = getModel();
    if (!model || !m_mainWindow)
        return;
    auto application = model->getApplication();
    auto product = application ? UiTarneApplication::productOf(application) : nullptr;
    const std::string productName = product ? product->getNameValue() : std::string();
    // Qt shows "*" in place of "[*]" while the window is modified; a "[*]" of the names themselves is
    // doubled so that it shows as it is.
    QString title = QString::fromStdString(productName + " - " + model->getNameValue());
    // A project named a[*]b of the product P gives the title P - a[*][*]b[*], shown as P - a[*]b
    // while unmodified.
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    m_mainWindow->setWindowTitle(title + QStringLiteral("[*]"));
    updateModifiedMark();
}

void UiTarneModelWindow::updateModifiedMark()
{
    auto model = getModel();
    if (model && m_mainWindow)
        m_mainWindow->setWindowModified(model->getModifiedValue());
}

void UiTarneModelWindow::closeEvent(QCloseEvent* event)
{
    // closeModel may be called off. The ignored event then makes close() return false, and
    // UiTarneApplication::exit stops there.
    if (closeModel()) {
        // Must come before resetState, which takes the panels out of the docks whose layout is
        // saved.
        rememberWindowLayout();
        if (m_mainWindow)
            m_mainWindow->closeAfterProject();
        resetState();
        event->accept();
    } else {
        event->ignore();
    }
}

// Empties the window but keeps the MainWindow and the File tool bar for the next doUpdate. The
// widgets first leave their docks, the centre and the status bar, then are discarded, and the
// pointers are cleared. It is also called with little or nothing built, so the parts are checked
// before use.
bool UiTarneModelWindow::resetState()
{
    ModelUi::UiModelWidget::resetState();
    if (auto manager = ownSelectionManager())
        manager->clearSelection();
    MainWindow* window = m_mainWindow.data();
    if (m_progressBar) {
        QWidget* bar = m_progressBar->getUiProgressBar();
        if (window && bar)
            window->statusBar()->removeWidget(bar);
        discard(bar);
        m_progressBar = nullptr;
    }
    if (window) {
        window->setLibrariesWidget(nullptr, QString());
        window->setPropertiesWidget(nullptr, QString());
        window->setContentWidget(nullptr, QString());
        window->removeCentralWidget(m_centralWidget.data());
    }
    discard(m_librariesPanel.data());
    discard(m_propertiesPanel.data());
    discard(m_plainProperties.data());
    discard(m_contentPanel.data());
    discard(m_centralWidget.data());
    // The discarded widgets live on until the event loop runs; kept pointers would make the rest
    // of the code work with widgets about to go.
    m_librariesPanel = nullptr;
    m_propertiesPanel = nullptr;
    m_plainProperties = nullptr;
    m_contentPanel = nullptr;
    m_centralWidget = nullptr;
    if (m_fileMenu) {
        if (window)
            window->menuBar()->removeAction(m_fileMenu->menuAction());
        m_fileMenu->deleteLater();
        m_fileMenu = nullptr;
    }
    if (m_fileToolBar) {
        // The actions belong to the widgets that offer them; only the separators are the tool bar's own.
        const QList<QAction*> actions = m_fileToolBar->actions();
        // The list was taken before, since clear leaves none to look through. Without the loop
        // below separators would pile up as children of the tool bar with each rebuild.
        m_fileToolBar->clear();
        for (QAction* action : actions)
            if (action->parent() == m_fileToolBar.data())
                action->deleteLater();
    }
    return true;
}

// Builds the window anew from the current project, not from the argument. Without a project the
// window stays cleared and the result is false.
bool UiTarneModelWindow::doUpdate(const MObject::Shared&)
{
    resetState();
    auto model = getModel();
    if (!model || !m_mainWindow)
        return false;
    if (auto* application = applicationWidget())
        if (auto descriptor = application->getWidget()) {
            QIcon icon;
            if (descriptor->getIcon(icon))
                m_mainWindow->setWindowIcon(icon);
        }
    updateTitle();
    // The old menu bar goes with all its menus.
    m_mainWindow->setMenuBar(new QMenuBar(m_mainWindow.data()));
    // The order matters. The File menu takes actions from the content panel and hands the progress
    // monitor to its actions, so both come first; the Edit menu adds to the tool bar after the
    // File menu filled it. The menus stand in the bar in the order they are made.
    createLibrariesPanel();
    createContentPanel();
    createProgressBar();
    createFileMenu();
    createEditMenu();
    createViewMenu();
    m_mainWindow->createWindowMenu();
    createHelpMenu();
    return true;
}

bool UiTarneModelWindow::doRemove(const MObject::Shared&)
{
    // Saved before the window is hidden and before the new project is triggered below, whose
    // window reads the same preferences in showWindow.
    rememberWindowLayout();
    auto model = getModel();
    auto application = model ? model->getApplication() : nullptr;
    // With the last project gone a new one is asked for, provided the application widget offers
    // the action; the old window is hidden first so that the two do not stand side by side.
    if (application && application->getModelCount() == 0) {
        auto* applicationUi = applicationWidget();
        QAction* create =
            applicationUi ? applicationUi->findActionByType(MObjectFactory::findClass("CNewModel")) : nullptr;
        if (create) {
            if (m_mainWindow)
                m_mainWindow->hide();
            create->trigger();
        }
    }
    if (m_mainWindow)
        m_mainWindow->deleteLater();
    return true;
}

void UiTarneModelWindow::createLibrariesPanel()
{
    auto model = getModel();
    if (!model)
        return;
    auto libraries = model->getLibraries();
    // The panel goes into its dock before it is filled: moved there filled, everything in it would be
    // polished again.
    QWidget* panel = CoreUi::WObjectFactory::Singleton()->createWidget(
        libraries, this, Attribute::UIWidget, nullptr, [this](QWidget* bare) {
            // Set before the panel is filled, so that its contents find the selection manager of
            // this window from the start.
            if (auto* widget = qobject_cast<CoreUi::UiWidget*>(bare))
                widget->setSelectionManager(ownSelectionManager());
            m_mainWindow->setLibrariesWidget(bare, QString());
        });
    if (panel)
        m_librariesPanel = panel;
}

void UiTarneModelWindow::createContentPanel()
{
    auto model = getModel();
    if (!model)
        return;
    auto content = model->getContent();
    if (auto manager = ownSelectionManager(); manager && content) {
        manager->setNotifyAll(false);
        (void)manager->selectItem(content, content);
        manager->setNotifyAll(true);
    }
    QWidget* panel = CoreUi::WObjectFactory::Singleton()->createWidget(content, this, Attribute::UIWidget);
    if (!panel)
        return;
    if (auto* widget = qobject_cast<CoreUi::UiWidget*>(panel))
        widget->setSelectionManager(ownSelectionManager());
    m_contentPanel = panel;
    m_mainWindow->setContentWidget(panel, QString());
}

void UiTarneModelWindow::createProgressBar()
{
    if (!getModel())
        return;
    m_progressBar = CoreUi::WProgressBar::Create();
    CoreUi::UiProgressBar* bar = m_progressBar->createUiProgressBar(true);
    if (!bar)
        return;
    bar->setMaximumWidth(125);
    bar->hide();
    // The status bar tells of work going on: the figure of a run called off would read as such work.
    connect(m_progressBar.get(), &CoreUi::WProgressBar::progressAborted, bar, &QWidget::hide);
    m_mainWindow->statusBar()->addPermanentWidget(bar, 0);
}

// Fills the File menu and the File tool bar from three sources: the application widget, this
// window and the content panel. A group is passed with a null menu or tool bar where it belongs to
// just one of them; so the recent projects and CSaveModelAs appear in the menu alone.
void UiTarneModelWindow::createFileMenu()
{
    if (!getModel())
        return;
    QMenuBar* bar = m_mainWindow->menuBar();
    m_fileMenu = new QMenu(tr("&File"), bar);
    m_fileMenu->setObjectName("menuFile");
    bar->addMenu(m_fileMenu.data());

    CoreUi::UiWidget* application = applicationWidget();
    CoreUi::UiWidget* content = contentWidget();
    const auto monitor = getProgressMonitor();
    const char* const documentCommands =
        "CNewImageDocument,CNewImageDocumentFromFile,CNewImageDocumentFromDir,CNewImageDocumentFromScreen";
    const char* const outputCommands =
        "CSaveCompositionFrames,CPrintFileImageComposition,CVideoExport,CPrintImageComposition";

    auto* applicationUi = qobject_cast<UiTarneApplication*>(application);
    // The recent projects come from the application widget as the list is now, not as it was when the
    // widget made its actions.
    QList<QAction*> applicationGroup = actionsByNames(application, "CNewModel,COpenModel");
    if (applicationUi)
        applicationGroup.append(applicationUi->recentProjectActions());
    addActionGroup(m_fileMenu, nullptr, applicationGroup, monitor);
    // Index of the first entry behind the application's group: after 4 entries, numbered 0 to 3,
    // it is 4.
    const int afterApplicationGroup = static_cast<int>(m_fileMenu->actions().size());
    addActionGroup(m_fileMenu, nullptr, actionsByNames(this, "CSaveModel,CSaveModelAs,CCloseModel"), monitor);
    if (content) {
        addActionGroup(m_fileMenu, nullptr, actionsByNames(content, documentCommands), monitor);
        addActionGroup(m_fileMenu, nullptr, actionsByNames(content, outputCommands), monitor);
    }

    addActionGroup(nullptr, m_fileToolBar, actionsByNames(application, "CNewModel,COpenModel"), monitor);
    populateActions(nullptr, m_fileToolBar, actionsByNames(this, "CSaveModel,CCloseModel"), monitor, true);
    if (content) {
        addActionGroup(nullptr, m_fileToolBar, actionsByNames(content, documentCommands), monitor);
        addActionGroup(nullptr, m_fileToolBar, actionsByNames(content, outputCommands), monitor);
    }

    QAction* quitSeparator = m_fileMenu->addSeparator();
    // Looked up when the later groups are in place. refreshRecentProjects puts a recent-projects
    // submenu that appears later in front of this entry.
    m_recentAnchor = m_fileMenu->actions().value(afterApplicationGroup, quitSeparator);
    auto* quit = new QAction(tr("&Quit"), this);
    quit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));
    m_fileMenu->addAction(quit);
    if (applicationUi)
        connect(quit, &QAction::triggered, applicationUi, &UiTarneApplication::exit);
    // Another window may have opened projects since this menu was built, so the list is checked
    // again before each showing.
    connect(m_fileMenu.data(), &QMenu::aboutToShow, this, &UiTarneModelWindow::refreshRecentProjects);
}

// Brings the recent-projects submenu up to date. addActionToMenu files the actions into a submenu
// that carries the command's label as its object name, which is how it is found here; without a
// label it is not found.
void UiTarneModelWindow::refreshRecentProjects()
{
    auto* application = qobject_cast<UiTarneApplication*>(applicationWidget());
    if (!application || !m_fileMenu)
        return;
    auto type = MObjectFactory::findClass("COpenRecentModel");
    auto label = type ? type->findDecoration(Attribute::InfoLabel) : nullptr;
    const QString group =
        QString::fromStdString(label && label->isScalar() ? label->toString() : std::string());
    auto submenu = [this, &group]() -> QMenu* {
        for (QMenu* child : m_fileMenu->findChildren<QMenu*>(QString(), Qt::FindDirectChildrenOnly))
            if (!group.isEmpty() && child->objectName() == group)
                return child;
        return nullptr;
    };
    const QList<QAction*> fresh = application->recentProjectActions();
    QMenu* before = submenu();
    // Unchanged lists hold the very same actions in the same order, as recentProjectActions caches
    // them; with no submenu, an empty list means nothing to do.
    if (before ? before->actions() == fresh : fresh.isEmpty())
        return;
    if (before)
        before->clear();
    for (QAction* action : fresh)
        addActionToMenu(m_fileMenu, action, getProgressMonitor());
    QMenu* after = submenu();
    // A submenu made just now stands at the end, behind Quit, and is moved in front of the anchor.
    // One that existed before keeps its place.
    if (after && !before && m_recentAnchor) {
        m_fileMenu->removeAction(after->menuAction());
        m_fileMenu->insertAction(m_recentAnchor.data(), after->menuAction());
    }
}

void UiTarneModelWindow::createEditMenu()
{
    if (!getModel())
        return;
    QMenuBar* bar = m_mainWindow->menuBar();
    auto* menu = new QMenu(tr("&Edit"), bar);
    menu->setObjectName("menuEdit");
    bar->addMenu(menu);
    const auto monitor = getProgressMonitor();
    addActionGroup(menu, m_fileToolBar, actionsByNames(this, "CTransactionCommand,CModelClipboardCommand"),
                   monitor);
    addActionGroup(menu, nullptr, actionsByNames(this, "CModelEditCommand"), monitor);
}

void UiTarneModelWindow::createViewMenu()
{
    if (!getModel())
        return;
    QMenuBar* bar = m_mainWindow->menuBar();
    auto* menu = new QMenu(tr("&View"), bar);
    menu->setObjectName("menuView");
    bar->addMenu(menu);
}

void UiTarneModelWindow::createHelpMenu()
{
    auto model = getModel();
    if (!model)
        return;
    QMenuBar* bar = m_mainWindow->menuBar();
    auto* menu = new QMenu(tr("&Help"), bar);
    menu->setObjectName("menuHelp");
    bar->addMenu(menu);

    auto application = model->getApplication();
    auto product = application ? UiTarneApplication::productOf(application) : nullptr;
    const QString productName = QString::fromStdString(product ? product->getNameValue() : std::string());
    auto* applicationUi = qobject_cast<UiTarneApplication*>(applicationWidget());
    const QIcon information = IconBundle::icon(QStringLiteral(":/icons/icons/information.png"));

    // Makes one entry. An address is stored as the action's object name, where
    // UiTarneApplication::website reads it; entries without one pass null.
    auto entry = [&](const QString& text, const QIcon& icon, const char* address, auto slot) {
        auto* action = new QAction(icon, text, this);
        if (address)
            action->setObjectName(QString::fromLatin1(address));
        menu->addAction(action);
        if (applicationUi)
            connect(action, &QAction::triggered, applicationUi, slot);
    };
    entry(QStringLiteral("Zavrek Website"), information, kWebsiteAddress, &UiTarneApplication::website);
    entry(QStringLiteral("Zavrek Support"), information, kSupportAddress, &UiTarneApplication::website);
    menu->addSeparator();
    entry(productName + QStringLiteral(" &Help"), QIcon(), nullptr, &UiTarneApplication::help);
    entry(QStringLiteral("&About ") + productName, QIcon(), nullptr, &UiTarneApplication::about);
}

// Refreshes the title, then acts on the first selected item. The object editors need the stack
// that showProperties attaches, so an image object selected while there is no such stack brings up
// nothing.
void UiTarneModelWindow::doItemsSelected(const MObject::Shared&, const MObject::Shared& theItem)
{
    updateTitle();
    auto item = firstItem(theItem);
    if (!item)
        return;
    if (item->getType()->is(NModel::MModelItem::Class()))
        showProperties(item);
    else if (isOfClass(item, "MCompositionFrame"))
        showFrame(item);
    else if (isOfClass(item, "MImageObject") && m_objectWidgetStack)
        showObjectEditor(item);
}

// Removes whichever kind of panel shows the properties. The dock is emptied only if it still holds
// that panel, so another widget set there meanwhile stays.
void UiTarneModelWindow::discardPropertiesPanel()
{
    if (m_plainProperties) {
        if (m_mainWindow && m_mainWindow->propertiesDock()->widget() == m_plainProperties.data())
            m_mainWindow->setPropertiesWidget(nullptr, QString());
        discard(m_plainProperties.data());
        m_plainProperties = nullptr;
    }
    if (!m_propertiesPanel)
        return;
    // Read while the panel still has its tabs; showProperties opens the next panel on the tab of
    // the same text.
    m_rememberedTab = QString::fromStdString(m_propertiesPanel->getCurrentTabText());
    if (m_mainWindow && m_mainWindow->propertiesDock()->widget() == m_propertiesPanel.data())
        m_mainWindow->setPropertiesWidget(nullptr, QString());
    discard(m_propertiesPanel.data());
    m_propertiesPanel = nullptr;
}

// Reuses the panel when the new item's properties call for the same widget type and only swaps its
// data; otherwise the old panel goes and a new one is made. An item without properties, or with no
// widget type for them, leaves the present panel untouched.
void UiTarneModelWindow::showProperties(const MObject::Shared& item)
{
    auto modelItem = std::dynamic_pointer_cast<NModel::MModelItem>(item);
    auto properties = modelItem ? modelItem->getProperties() : nullptr;
    if (!properties)
        return;
    auto factory = CoreUi::WObjectFactory::Singleton();
    auto widgetType = factory->findWidgetType(properties, Attribute::UIWidget, CoreUi::WWidget::Class());
    if (!widgetType)
        return;
    const QString title = QString::fromStdString(modelItem->getTrail()).left(kTitleLength);
    if (m_propertiesPanel) {
        auto descriptor = m_propertiesPanel->getWidget();
        if (descriptor && descriptor->getType() == widgetType) {
            // Read before the data changes, as the tabs and the choice among them are made anew
            // with it.
            const std::string current = m_propertiesPanel->getCurrentTabText();
            descriptor->setDataObject(properties);
            m_propertiesPanel->show();
            m_mainWindow->setPropertiesWidget(m_propertiesPanel.data(), title);
            // The panel made its tabs anew for the new properties; the object editors' tab went with the
            // old ones.
            QTabWidget* tabs = m_propertiesPanel->tabWidget();
            if (tabs && (!m_objectWidgetStack || tabs->indexOf(m_objectWidgetStack.data()) < 0))
                attachObjectStack(*m_propertiesPanel);
            (void)m_propertiesPanel->setCurrentTabByText(current);
            return;
        }
    }
    discardPropertiesPanel();
    // The panel goes into its dock before it is filled: moved there filled, everything in it would be
    // polished again.
    QWidget* created =
        factory->instantiateWidget(widgetType, this, properties, [this, &title](QWidget* bare) {
            if (auto* widget = qobject_cast<CoreUi::UiWidget*>(bare))
                widget->setSelectionManager(ownSelectionManager());
            m_mainWindow->setPropertiesWidget(bare, title);
        });
    auto* panel = qobject_cast<CoreUi::UiTabWidget*>(created);
    if (!panel) {
        // Only a tab row can hold the object editors; another widget is shown as it is.
        m_plainProperties = created;
        return;
    }
    m_propertiesPanel = panel;
    // The Object tab has to be in place before the tab is chosen, or a remembered Object tab would
    // not be found.
    attachObjectStack(*panel);
    (void)panel->setCurrentTabByText(m_rememberedTab.toStdString());
}

// Puts a fresh stack for object editors into the panel and lets the former one go, editors
// included.
void UiTarneModelWindow::attachObjectStack(CoreUi::UiTabWidget& panel)
{
    if (m_objectWidgetStack)
        m_objectWidgetStack->deleteLater();
    auto* stack = new QStackedWidget();
    auto* placeholder = new QLabel(QString());
    placeholder->setObjectName("medium-low");
    placeholder->setAlignment(Qt::AlignTop);
    // Page 0 is an empty label, shown until an editor is opened; doItemsDeselected takes a count
    // above 1 as a sign of editors.
    stack->addWidget(placeholder);
    connect(stack, &QObject::destroyed, this, &UiTarneModelWindow::objectWidgetStackDestroyed);
    m_objectWidgetStack = stack;
    m_objectWidgetStackObject = stack;
    if (QTabWidget* tabs = panel.tabWidget())
        tabs->insertTab(kObjectTabIndex, stack, QStringLiteral("Object"));
}

// Like the properties panel, the centre widget is kept and given the new frame when its type fits;
// otherwise it is taken out and replaced.
void UiTarneModelWindow::showFrame(const MObject::Shared& item)
{
    auto frame = NModel::MCompositionFrame::Cast(item);
    if (!frame)
        return;
    auto factory = CoreUi::WObjectFactory::Singleton();
    if (auto* current = qobject_cast<CoreUi::UiWidget*>(m_centralWidget.data())) {
        auto widgetType = factory->findWidgetClass(frame, Attribute::UIWidget, CoreUi::WWidget::Class());
        auto descriptor = current->getWidget();
        if (descriptor && widgetType && descriptor->getType() == widgetType) {
            descriptor->setDataObject(frame);
            return;
        }
    }
    if (m_centralWidget) {
        m_mainWindow->removeCentralWidget(m_centralWidget.data());
        discard(m_centralWidget.data());
        m_centralWidget = nullptr;
    }
    QWidget* widget = factory->createWidget(frame, this, Attribute::UIWidget);
    if (!widget)
        return;
    if (auto* uiWidget = qobject_cast<CoreUi::UiWidget*>(widget))
        uiWidget->setSelectionManager(ownSelectionManager());
    m_centralWidget = widget;
    m_mainWindow->addCentralWidget(widget);
}

// Needs m_objectWidgetStack to be set, which doItemsSelected checks. An item's editor is kept as a
// page of the stack, so selecting A, B and A again makes two editors and shows the first once
// more.
void UiTarneModelWindow::showObjectEditor(const MObject::Shared& item)
{
    auto factory = CoreUi::WObjectFactory::Singleton();
    auto editorType =
        factory->findWidgetClass(item, Attribute::UIWidget, MObjectFactory::findClass("WOperationWidget"));
    if (!editorType || !MObjectFactory::findClass("WOperationWidget"))
        return;
    QStackedWidget* stack = m_objectWidgetStack.data();
    for (int i = 0; i < stack->count(); ++i) {
        auto* page = qobject_cast<CoreUi::UiWidget*>(stack->widget(i));
        auto descriptor = page ? page->getWidget() : nullptr;
        if (descriptor && descriptor->getDataObject() == item) {
            stack->setCurrentWidget(page);
            page->show();
            return;
        }
    }
    QWidget* editor = factory->instantiateWidget(editorType, nullptr, nullptr);
    auto* page = qobject_cast<CoreUi::UiWidget*>(editor);
    if (!page) {
        delete editor;
        return;
    }
    // Set before the data object, so that the editor is filled with the selection manager in
    // place.
    page->setSelectionManager(ownSelectionManager());
    if (auto descriptor = page->getWidget())
        descriptor->setDataObject(item);
    stack->addWidget(page);
    stack->setCurrentWidget(page);
}

void UiTarneModelWindow::doItemsDeselected(const MObject::Shared&, const MObject::Shared& theItem)
{
    auto item = firstItem(theItem);
    if (!item)
        return;
    if (item->getType()->is(NModel::MModelItem::Class())) {
        discardPropertiesPanel();
        if (m_objectWidgetStack)
            m_objectWidgetStack->deleteLater();
        // Cleared here and not left to the destroyed signal, which comes with the deferred
        // deletion; until then doItemsSelected would still see a stack.
        m_objectWidgetStack = nullptr;
        m_objectWidgetStackObject = nullptr;
        return;
    }
    if (NModel::MCompositionFrame::Cast(item)) {
        auto* current = qobject_cast<CoreUi::UiWidget*>(m_centralWidget.data());
        if (!current || !current->getWidget())
            return;
        auto manager = ownSelectionManager();
        auto context = manager ? manager->getContext() : nullptr;
        auto frames = context ? context->findContextItems(NModel::MCompositionFrame::Class()) : nullptr;
        // The frame widget goes when no composition frame is left in the selection context; while
        // one is still there, the centre stays for it.
        if (!frames || frames->getItemCount() == 0) {
            m_mainWindow->removeCentralWidget(current);
            discard(current);
            m_centralWidget = nullptr;
        }
        return;
    }
    if (isOfClass(item, "MImageObject") && m_objectWidgetStack && m_objectWidgetStack->count() > 1) {
        const QObjectList& children = m_objectWidgetStack->children();
        if (auto* page = children.isEmpty() ? nullptr : qobject_cast<CoreUi::UiWidget*>(children.last()))
            page->hide();
    }
}

// When stack B has replaced A, the late signal of A finds B's address stored and changes nothing;
// the signal of B clears both pointers.
void UiTarneModelWindow::objectWidgetStackDestroyed()
{
    // A stack let go earlier may go after its successor was made; only the current one is forgotten. The
    // stack is in its destructor and no stacked widget any more: it is compared as a plain object.
    if (sender() == m_objectWidgetStackObject) {
        m_objectWidgetStack = nullptr;
        m_objectWidgetStackObject = nullptr;
    }
}

} // namespace NTarne
