#pragma once

#include "CoreUi/UiContainerWidget.h"
#include "CoreUi/WTreeWidget.h"

class QTreeWidget;
class QTreeWidgetItem;

namespace CoreUi {

// Shows the items of a container as rows of a tree, each row hosting the item's own widget; directories
// get directory rows. The view's selection (several rows at once) is mirrored into the selection manager
// as a whole at each change. GUI thread only.
class UiTreeWidget : public UiContainerWidget
{
    Q_OBJECT

public:
    explicit UiTreeWidget(QWidget* parent = nullptr) : UiContainerWidget(parent) {}

    bool initialize() override;
    bool doUpdate(const MObject::Shared& object) override;
    bool selectItemWidget(UiWidget*) override { return true; }
    bool deselectItemWidget(UiWidget*) override { return true; }

    virtual WTreeWidget::Shared getTreeWidget() const;
    virtual std::shared_ptr<NReflection::MType> getDirectoryItemWidgetType();
    QTreeWidget* view() const { return m_view; }
    // The row that shows the item, depth first in row order; null when none.
    QTreeWidgetItem* findRow(const MObject::Shared& item) const;

public slots:
    bool doAddItem(NCore::Index theIndex, const NCore::String& theKey,
                   const MObject::Shared& theObject) override;
    bool doRemoveItem(const NCore::String& theKey, const MObject::Shared& theObject) override;
    bool doUpdateItem(const NCore::String& theKey, const MObject::Shared& theObject) override;
    void contextMenuRequested(const QPoint& pos);
    void listSelectionChanged();

private:
    // Set while the view's selection is handed to the manager, whose signals may change the view again.
    bool m_mirroring = false;
    QTreeWidget* m_view = nullptr;
};

} // namespace CoreUi
