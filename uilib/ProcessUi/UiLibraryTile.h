#pragma once

#include "CoreUi/UiEntityWidget.h"

#include <memory>

class QGridLayout;
class QLabel;
class QMimeData;
class QMouseEvent;

namespace ProcessUi {

// A tile of the operation or the preset library. A press of the left button drags the tile's object (an
// operation descriptor, a preset) at once, with a snapshot of its label under the pointer; a double click
// runs the tile's default command on the document the user works on.
class UiLibraryTile : public CoreUi::UiEntityWidget
{
    Q_OBJECT

public:
    explicit UiLibraryTile(QWidget* parent = nullptr) : CoreUi::UiEntityWidget(parent) {}

    // Lays the tile out on a grid, to which the tile adds its labels.
    bool initialize() override;

    // The payload of a drag of the tile's object; null without one. Its second text names nothing: drop
    // data can be read by any application the drag passes over.
    QMimeData* createDragData() const;
    // The text of the label whose snapshot follows the pointer during a drag.
    QString dragLabelText() const;

protected:
    QGridLayout* grid() const { return m_grid; }
    // What a drag of the tile carries and the label it shows; null for none.
    virtual std::shared_ptr<NReflection::MObject> draggedObject() const = 0;
    virtual QLabel* dragLabel() const = 0;
    // Drags the tile's object on a press of the left button; returns when the drag ends.
    void dragOnLeftPress(QMouseEvent* event);
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    // Runs the drag; returns when it ends.
    virtual void runDrag(QMimeData* data);

private:
    QGridLayout* m_grid = nullptr;
};

} // namespace ProcessUi
