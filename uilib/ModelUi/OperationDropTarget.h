#pragma once

#include "Reflection/MObject.h"

#include <QList>

class QAction;
class QDragEnterEvent;
class QDropEvent;
class QMimeData;
class QObject;
class QPoint;
class QWidget;

namespace CoreUi {
class UiAction;
class UiWidget;
} // namespace CoreUi

namespace ModelUi {

// What the document tiles and the assembly headers do with dragged operations and presets. A drop
// carries no data of its own: it runs the drag source's create-operation or apply-preset action on the
// target. The source widget is passed in, so that the decisions can be made without a running drag.
class OperationDropTarget
{
public:
    // The source's action for the dragged type: its create-operation action for an operation descriptor,
    // its apply-preset action for a preset; null for a source that is no widget of the program, a payload
    // of any other type, or a source without such an action.
    static CoreUi::UiAction* findSourceAction(QObject* source, const QMimeData* data);
    // A drag entering: the action's command is aimed at the target; true when it validates so. A command
    // that does not is aimed back at nothing.
    static bool enter(QObject* source, const QMimeData* data, const NReflection::MObject::Shared& target);
    // A drop on the widget: runs the source's action when it still validates; true when it ran.
    static bool drop(QWidget* widget, QObject* source, const QMimeData* data);
    // The event handlers around them.
    static void dragEnterEvent(QDragEnterEvent* event, const NReflection::MObject::Shared& target);
    static void dropEvent(QWidget* widget, QDropEvent* event);

    // The widget's add-operation actions, then its add-preset actions.
    static QList<QAction*> addActions(CoreUi::UiWidget* widget);
    // Runs a menu of the actions, grouped, at the global position; false when there is none.
    static bool execAddMenu(const QList<QAction*>& actions, const QPoint& position);
};

} // namespace ModelUi
