#pragma once

#include "Reflection/MObject.h"

class QDragMoveEvent;
class QDropEvent;
class QMimeData;
class QObject;
class QWidget;

namespace CoreUi {
class UiDrawableSurface;
}

namespace NImage {

// What the canvas does with operations and presets dragged onto it. While the drag moves only the source
// widget's command actions decide: its create-operation action is aimed at the object under the pointer
// when that accepts it, else at the current document; its apply-preset action only at the object under the
// pointer, else at the document over empty canvas. The payload is read at the drop alone, which runs the
// action for the target the last move left in it. Drags from outside the program, and from widgets that are
// no widgets of it, change nothing. GUI thread only.
class CanvasDropTarget
{
public:
    // The target search of an entering or moving drag; true when the drag is to be accepted.
    static bool search(QObject* source, const NReflection::MObject::Shared& objectUnderPointer,
                       const NReflection::MObject::Shared& document);
    // The drop on the viewer; true when it was accepted (the action runs only when it still validates).
    static bool drop(QWidget* viewer, QObject* source, const QMimeData* data);

    // The event handlers around them, for a viewer showing the surface and the document.
    static void dragMoveEvent(QWidget* viewer, CoreUi::UiDrawableSurface* surface,
                              const NReflection::MObject::Shared& document, QDragMoveEvent* event);
    static void dropEvent(QWidget* viewer, QDropEvent* event);
};

} // namespace NImage
