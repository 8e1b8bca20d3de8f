#pragma once

#include "CoreUi/UiContainerWidget.h"
#include "CoreUi/WListWidget.h"

class QListWidget;

namespace CoreUi {

// Shows the items of a container as a flat list of rows, each hosting the item's own widget. The list's
// selection is mirrored into the selection manager as a whole at each change; item changes are ignored.
// GUI thread only.
class UiListWidget : public UiContainerWidget
{
    Q_OBJECT

public:
    explicit UiListWidget(QWidget* parent = nullptr);

    bool initialize() override;
    bool doUpdate(const MObject::Shared& object) override;
    bool showPopup(const QPoint& globalPos) override;
    bool selectItemWidget(UiWidget*) override { return true; }
    bool deselectItemWidget(UiWidget*) override { return true; }
    void mousePressEvent(QMouseEvent* event) override { QWidget::mousePressEvent(event); }
    void mouseReleaseEvent(QMouseEvent* event) override { QWidget::mouseReleaseEvent(event); }

    virtual WListWidget::Shared getListWidget() const;
    QListWidget* view() const { return m_view; }

public slots:
    bool doAddItem(NCore::Index theIndex, const NCore::String& theKey,
                   const MObject::Shared& theObject) override;
    bool doRemoveItem(const NCore::String& theKey, const MObject::Shared& theObject) override;
    void contextMenuRequested(const QPoint& pos);
    void listSelectionChanged();

private:
    QListWidget* m_view = nullptr;
};

} // namespace CoreUi
