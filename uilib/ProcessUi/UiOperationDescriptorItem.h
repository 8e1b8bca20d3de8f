#pragma once

#include "ProcessUi/UiLibraryTile.h"
#include "ProcessUi/WOperationDescriptorItem.h"

#include <QLabel>
#include <QPointer>

class QGridLayout;

namespace ProcessUi {

using NReflection::MObject;

// One tile of an operation library group: the operation's icon and its label. A double click runs the
// tile's default command; a press of the left button drags the descriptor at once, and the drop target
// runs the tile's create-operation command for where it lands. Presses never make the tile current.
class UiOperationDescriptorItem : public UiLibraryTile
{
    Q_OBJECT

public:
    explicit UiOperationDescriptorItem(QWidget* parent = nullptr) : UiLibraryTile(parent) {}

    bool doUpdate(const MObject::Shared& object) override;

    virtual WOperationDescriptorItem::Shared getDescriptorItemWidget() const
    {
        return std::dynamic_pointer_cast<WOperationDescriptorItem>(getWidget());
    }

    QLabel* getTitleLabel() const { return m_titleLabel; }
    QGridLayout* getGrid() const { return grid(); }

protected:
    std::shared_ptr<NReflection::MObject> draggedObject() const override;
    QLabel* dragLabel() const override { return m_titleLabel; }
    void mousePressEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    QPointer<QLabel> m_titleLabel;
};

} // namespace ProcessUi
