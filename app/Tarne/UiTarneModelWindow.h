#pragma once

#include "CoreUi/UiTabWidget.h"
#include "ModelUi/UiModelWidget.h"
#include "Tarne/MainWindow.h"
#include "Tarne/WTarneModelWindow.h"

#include <QMenu>
#include <QPointer>
#include <QStackedWidget>
#include <QString>
#include <QToolBar>

namespace CoreUi {
class WProgressBar;
}

namespace NTarne {

using NReflection::MObject;

// The project window: a hidden widget under the application widget that owns the project's visible
// MainWindow and fills it with the libraries, content and properties panels, the view of the selected
// frame, the progress bar and the menus. Every rebuild makes all of these anew; a selection swaps the
// panels it concerns. Widgets are always let go with deleteLater: a selection may come from inside one of
// the panels it replaces. GUI thread only.
class UiTarneModelWindow : public ModelUi::UiModelWidget
{
    Q_OBJECT

public:
    explicit UiTarneModelWindow(QWidget* parent = nullptr);
    ~UiTarneModelWindow() override;

    bool initialize() override;
    bool resetState() override;
    bool doUpdate(const MObject::Shared& object) override;
    bool doRemove(const MObject::Shared& object) override;
    QWidget* getPanelWidget() override;
    std::shared_ptr<NProcess::MProgressMonitor> getProgressMonitor() override;
    bool showWindow() override;
    // Shows the main window as it was left (maximized when it was never shown, no longer minimized) above
    // the others, with the focus.
    void bringToFront();

    // Keeps the main window's geometry and its docks' and tool bars' layout in the user's preferences,
    // for the next window and the next run.
    void rememberWindowLayout();

    // The product name, " - " and the project's name, marked while the project has unsaved changes.
    void updateTitle();
    // The mark alone.
    void updateModifiedMark();

    MainWindow* mainWindow() const { return m_mainWindow.data(); }
    QWidget* contentPanel() const { return m_contentPanel.data(); }
    QWidget* propertiesPanel() const { return m_propertiesPanel.data(); }
    QWidget* centralPanel() const { return m_centralWidget.data(); }
    QStackedWidget* objectWidgetStack() const { return m_objectWidgetStack.data(); }
    QToolBar* fileToolBar() const { return m_fileToolBar.data(); }

public slots:
    void doItemsSelected(const MObject::Shared& theContainer, const MObject::Shared& theItem) override;
    void doItemsDeselected(const MObject::Shared& theContainer, const MObject::Shared& theItem) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private slots:
    void objectWidgetStackDestroyed();
    // The recent-projects entries of the File menu follow the list as it is when the menu opens.
    void refreshRecentProjects();

private:
    // The remembered geometry and layout, when there are any; false on a first start.
    bool restoreWindowLayout();

    void createLibrariesPanel();
    void createContentPanel();
    void createProgressBar();
    void createFileMenu();
    void createEditMenu();
    void createViewMenu();
    void createHelpMenu();

    void showProperties(const MObject::Shared& item);
    void showFrame(const MObject::Shared& item);
    void showObjectEditor(const MObject::Shared& item);
    void discardPropertiesPanel();
    // A new object-editor stack as the panel's "Object" tab, in place of the one the window knew.
    void attachObjectStack(CoreUi::UiTabWidget& panel);

    // The application widget as a widget of the framework, for its actions and its slots.
    CoreUi::UiWidget* applicationWidget();
    CoreUi::UiWidget* contentWidget() const;

    std::shared_ptr<CoreUi::WProgressBar> m_progressBar;
    QPointer<QWidget> m_librariesPanel;
    QPointer<CoreUi::UiTabWidget> m_propertiesPanel;
    // Properties shown by a widget that is not a tab row: it holds no object editors.
    QPointer<QWidget> m_plainProperties;
    QPointer<QWidget> m_contentPanel;
    QPointer<QWidget> m_centralWidget;
    QPointer<QStackedWidget> m_objectWidgetStack;
    // The same stack as an object, for the comparison while it is destroyed.
    const QObject* m_objectWidgetStackObject = nullptr;
    QPointer<MainWindow> m_mainWindow;
    QPointer<QMenu> m_fileMenu;
    QPointer<QToolBar> m_fileToolBar;
    QPointer<QAction> m_recentAnchor;
    QString m_rememberedTab;
};

} // namespace NTarne
