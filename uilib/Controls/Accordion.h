#pragma once

#include "Controls/UiClass.h"

#include <QByteArray>
#include <QList>
#include <QPoint>
#include <QWidget>

class AccordionPanel;
class QMimeData;

// A column of sections followed by a stretch. With drag and drop on, a section is dragged by its header
// to another place in the column, and the accordion reports the move as itemMoved (the index the section
// has now, and the one it should have once it is taken out of the column) without moving anything: the
// owner moves its model item and the sections. Points are in accordion coordinates. GUI thread only.
class Accordion : public QWidget, public UiClass
{
    Q_OBJECT

public:
    explicit Accordion(QWidget* parent = nullptr);

    // The owner sets it directly; while it is off the accordion starts no drag and ignores drops.
    bool dragAndDropEnabled = false;

    // The owner keeps the index at or below the number of sections, so that the stretch stays last.
    void insertWidget(int index, QWidget* widget);
    // The widget stays a child of the accordion.
    void removeWidget(QWidget* widget);
    // -1 when no layout item holds the widget.
    int indexOf(QWidget* widget) const;
    // The sections, in order.
    QList<QWidget*> getWidgets() const;

    // The section whose header holds the point, and the point's quadrant of the header (0 upper left,
    // 1 upper right, 2 lower left, 3 lower right); null when no header does.
    AccordionPanel* findHeaderAt(const QPoint& point, int& quadrant) const;
    // Where a drop at the point goes: before the section answered (areas 0 and 1) or, in the lower half of
    // the last section, after it (areas 2 and 3); null outside every section.
    AccordionPanel* findDropTarget(const QPoint& point, int& area) const;
    void setDropIndicator(AccordionPanel* panel, int area);
    void clearDropIndicators();

    // What a drag over the point does, given where it comes from: true when it is accepted. A drag of
    // this accordion's own section shows the drop indicator.
    bool dragOver(const QObject* source, const QMimeData* data, const QPoint& point);
    // A drop at the point, given where it comes from: true when it is accepted. A section of this
    // accordion dropped elsewhere than its own place emits itemMoved.
    bool dropAt(const QObject* source, const QMimeData* data, const QPoint& point);
    // The index a section dropped at the point should have once it is taken out of the column; false
    // when the drop moves nothing.
    bool moveTarget(int from, const QPoint& point, int& target) const;

    // The section form of the drag payload: the section's index and the press offset from its corner.
    static QByteArray sectionPayload(int index, const QPoint& offset);
    static bool readSectionPayload(const QByteArray& bytes, int& index, QPoint& offset);

signals:
    void itemMoved(int theFromIndex, int theToIndex);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // Runs the drag of the section until it ends.
    virtual void startSectionDrag(AccordionPanel* panel, const QPoint& offset);

private:
    QList<AccordionPanel*> panels() const;
    void handleDragOver(QDragMoveEvent* event);

    QPoint m_pressPosition;
    bool m_pressed = false;
};
