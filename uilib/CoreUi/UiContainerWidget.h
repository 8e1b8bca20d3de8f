#pragma once

#include "Core/ValueTypes.h"
#include "CoreUi/UiWidget.h"
#include "CoreUi/WContainerWidget.h"

#include <QList>

#include <map>
#include <memory>

namespace CoreUi {

// The Qt half of every widget that shows the items of a container: a registry of item widgets (one per
// item), a single current item kept in step with the window's selection manager, click handling on item
// widgets, a request to make an item visible that climbs through the enclosing containers, and a context
// menu that joins the container's own actions with those of its selected items. Item widgets are removed
// with deleteLater, so one may be removed from inside its own signal handler. GUI thread only.
class UiContainerWidget : public UiWidget
{
    Q_OBJECT

public:
    explicit UiContainerWidget(QWidget* parent = nullptr);
    ~UiContainerWidget() override;

    bool initialize() override;
    bool attachAction(UiAction* action) override;
    bool showPopup(const QPoint& globalPos) override;

    virtual WContainerWidget::Shared getContainerWidget() const;
    virtual QList<QWidget*> getItemWidgets();
    virtual QList<QAction*> getSelectedItemActions(const std::shared_ptr<NReflection::MType>& filter);
    virtual bool ensureItemVisible(const MObject::Shared& item);
    virtual bool deselectAllItemWidgets();
    virtual std::shared_ptr<NReflection::MType> getItemWidgetClass() { return nullptr; }
    virtual bool selectItemWidget(UiWidget* widget);
    virtual bool deselectItemWidget(UiWidget* widget);

    void addItemWidget(const MObject::Shared& item, QWidget* widget);
    void insertItemWidget(const MObject::Shared& item, QWidget* widget, int position);
    QWidget* createItemWidget(const std::shared_ptr<NReflection::MType>& widgetType,
                              const MObject::Shared& item, QWidget* parent = nullptr);
    QWidget* findItemWidget(const MObject::Shared& item) const;
    void removeItemWidget(const MObject::Shared& item);
    bool removeWidget(QWidget* widget);
    void removeAllItemWidgets();
    QList<QAction*> getVisibleSelectedItemActions();
    UiWidget* getCurrentItemWidget() const { return m_current; }

    // The context menu of the container; false when it would be empty.
    bool fillContainerMenu(QMenu& menu);

public slots:
    virtual bool doAddItem(NCore::Index theIndex, const NCore::String& theKey,
                           const MObject::Shared& theObject);
    virtual bool doRemoveItem(const NCore::String& theKey, const MObject::Shared& theObject);
    virtual bool doUpdateItem(const NCore::String& theKey, const MObject::Shared& theObject);
    virtual bool doSelectItem(const NCore::String& theKey, const MObject::Shared& theObject);
    virtual bool doDeselectItem(const NCore::String& theKey, const MObject::Shared& theObject);
    bool doEnsureItemVisible(const MObject::Shared& theObject);
    virtual void itemLeftClicked(QMouseEvent* e);
    virtual void itemRightClicked(QMouseEvent* e);
    virtual void containerLeftClicked(QMouseEvent*) {}
    virtual void containerRightClicked(QMouseEvent*) {}

protected:
    static MObject::Shared objectOf(QWidget* widget);
    // For views that keep their item widgets selected by hand, outside the selection manager.
    void setCurrentItemWidget(UiWidget* widget) { m_current = widget; }
    // The widget type of an item's row: the item widget class when there is one, else the type the factory
    // finds for the item itself.
    std::shared_ptr<NReflection::MType> rowWidgetType(const MObject::Shared& item);
    // The content build of the row views: every item of the container, in position order, through doAddItem
    // with its position as key; false without a container.
    bool addContainerItems(const std::shared_ptr<NReflection::IContainer>& container);

private:
    void registerItemWidget(const MObject::Shared& item, QWidget* widget);

    UiWidget* m_current = nullptr;
    std::map<MObject::Shared, QWidget*, std::owner_less<MObject::Shared>> m_items;
    QList<QWidget*> m_itemWidgets;
};

} // namespace CoreUi
