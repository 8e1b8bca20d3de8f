#pragma once

#include "CoreUi/UiObject.h"
#include "CoreUi/WWidget.h"

#include <QList>
#include <QPoint>
#include <QWidget>

class QAction;
class QMenu;
class QMouseEvent;
class QToolBar;

namespace NModel {
class MModel;
}
namespace NProcess {
class MProgressMonitor;
}
namespace NReflection {
class MStringList;
}

namespace CoreUi {

class UiAction;
class UiContainerWidget;
class WSelectionManager;

// The Qt half of the widget pair: keeps its descriptor alive, follows its objectChanged and objectRemoved
// signals, turns clicks into leftClicked and rightClicked, carries a selected flag, finds the selection
// manager of its window, and builds, filters and lays out the command actions of the object it shows.
// GUI thread only.
class UiWidget : public QWidget, public UiObject
{
    Q_OBJECT
    Q_INTERFACES(CoreUi::UiObject)

public:
    explicit UiWidget(QWidget* parent = nullptr);
    ~UiWidget() override;

    // UiObject
    MObject::Shared getObject() const override;
    bool initialize() override;

    virtual void setWidget(const WWidget::Shared& widget);
    virtual WWidget::Shared getWidget() const;
    virtual bool attachAction(UiAction* action);
    virtual QList<QAction*>& getActions();
    virtual bool resetState();
    virtual std::shared_ptr<WSelectionManager> getSelectionManager();
    virtual void setSelectionManager(const std::shared_ptr<WSelectionManager>& manager);
    virtual void onDeselected() {}
    virtual void onSelected() {}
    virtual bool showPopup(const QPoint& globalPos);
    virtual bool doUpdate(const MObject::Shared& object);
    virtual bool doRemove(const MObject::Shared& object);
    virtual bool prepareInputWidget();
    virtual void setDrawableMode(int) {}
    virtual UiContainerWidget* getParentContainer() const;

    void select();
    void deselect();
    bool isSelected() const { return m_selected; }
    void setObservesContext(bool on) { m_observesContext = on; }
    bool isObjectHidden() const;
    std::shared_ptr<NModel::MModel> getModel();
    // The selection manager this widget holds itself, not asked of its ancestors.
    std::shared_ptr<WSelectionManager> ownSelectionManager() const { return m_selectionManager; }

    static UiWidget* findParentOfClass(const QObject* object, const char* className);

    // Action queries, in list order; actions without a command are skipped.
    QAction* findActionByType(const std::shared_ptr<NReflection::MType>& type);
    QAction* findDefaultAction();
    QList<QAction*> getActionsOfType(const std::shared_ptr<NReflection::MType>& type);
    QList<QAction*> getActionsByNames(const std::shared_ptr<NReflection::MStringList>& names);
    QList<QAction*> getActionsForType(const std::shared_ptr<NReflection::MType>& type);
    QList<QAction*> getVisibleActions();

    // Lay-out of given actions into menus and tool bars, grouped by the type group of each command's type.
    static QList<QAction*> getActionsOfGroup(const QList<QAction*>& actions, const std::string& group);
    static std::shared_ptr<NReflection::MStringList> getActionGroups(const QList<QAction*>& actions);
    static void addActionToMenu(QMenu* menu, QAction* action,
                                const std::shared_ptr<NProcess::MProgressMonitor>& monitor);
    static void addActionToToolBar(QToolBar* toolBar, QAction* action,
                                   const std::shared_ptr<NProcess::MProgressMonitor>& monitor);
    static void addActionGroup(QMenu* menu, QToolBar* toolBar, const QList<QAction*>& actions,
                               const std::shared_ptr<NProcess::MProgressMonitor>& monitor);
    static void addActionsOfGroup(QMenu* menu, QToolBar* toolBar, const QList<QAction*>& actions,
                                  const std::string& group,
                                  const std::shared_ptr<NProcess::MProgressMonitor>& monitor);
    static void populateActions(QMenu* menu, QToolBar* toolBar, const QList<QAction*>& actions,
                                const std::shared_ptr<NProcess::MProgressMonitor>& monitor, bool grouped);
    static void addActionsToMenu(QMenu* menu, const QList<QAction*>& actions,
                                 const std::shared_ptr<NProcess::MProgressMonitor>& monitor = nullptr);
    static void addActionsToToolBar(QToolBar* toolBar, const QList<QAction*>& actions,
                                    const std::shared_ptr<NProcess::MProgressMonitor>& monitor = nullptr);

    // The context menu of this widget: its ancestor's visible actions, then its own; false when empty.
    bool fillPopupMenu(QMenu& menu);

signals:
    bool accepted();
    bool rejected();
    void leftClicked(QMouseEvent* e);
    void rightClicked(QMouseEvent* e);

public slots:
    // Virtual so that a window can bind its selection manager before it rebuilds.
    virtual bool update_slot(const MObject::Shared& theObject);
    bool remove_slot(const MObject::Shared& theObject);
    bool showPopup_slot(const QPoint& globalPos);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // Runs the menu at the cursor when it holds an action; the menu is destroyed afterwards.
    static bool execMenu(QMenu& menu, const QPoint& position);

private:
    WWidget::Shared m_widget;
    QList<QAction*> m_actions;
    std::shared_ptr<WSelectionManager> m_selectionManager;
    bool m_selected = false;
    bool m_updating = false;
    bool m_observesContext = false;
    QPoint m_pressPosition;
    bool m_pressed = false;
};

} // namespace CoreUi
