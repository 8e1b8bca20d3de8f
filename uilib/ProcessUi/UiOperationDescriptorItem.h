#pragma once

#include "CoreUi/UiEntityWidget.h"
#include "ProcessUi/WOperationDescriptorItem.h"

#include <QLabel>
#include <QPointer>

class QGridLayout;
class QMimeData;

namespace ProcessUi {

using NReflection::MObject;

// One tile of an operation library group: the operation's icon and its label. A double click runs the
// tile's default command; a press of the left button drags the descriptor at once, and the drop target
// runs the tile's create-operation command for where it lands. Presses never make the tile current.
class UiOperationDescriptorItem : public CoreUi::UiEntityWidget
{
    Q_OBJECT

public:
    explicit UiOperationDescriptorItem(QWidget* parent = nullptr) : CoreUi::UiEntityWidget(parent) {}

    bool initialize() override;
    bool doUpdate(const MObject::Shared& object) override;

    virtual WOperationDescriptorItem::Shared getDescriptorItemWidget() const
    {
        return std::dynamic_pointer_cast<WOperationDescriptorItem>(getWidget());
    }

    // The payload of a drag of this tile's descriptor; null without one.
    QMimeData* createDragData() const;
    // The text of the label whose snapshot follows the pointer during a drag.
    QString dragLabelText() const;
    QLabel* getTitleLabel() const { return m_titleLabel; }
    QGridLayout* getGrid() const { return m_grid; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Runs the drag; returns when it ends.
    virtual void runDrag(QMimeData* data);

private:
    QGridLayout* m_grid = nullptr;
    QPointer<QLabel> m_titleLabel;
};

} // namespace ProcessUi
