/*
 * Decides whether a drag over the canvas is accepted and runs the source widget's command when it
 * is dropped. dragMoveEvent finds the object under the pointer and search writes it, or the
 * document, into the command's TargetItem field. That field is the state that links the two
 * phases: drop sets no target itself and executes with what the last search left there.
 */
#include "ImageUi/CanvasDropTarget.h"

#include "Controls/DragPayload.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/UiDrawableSurface.h"
#include "CoreUi/UiWidget.h"
#include "Model/MOperationPreset.h"
#include "Process/MOperationDescriptor.h"
#include "Reflection/MObjectFactory.h"

#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>

namespace NImage {

using namespace NReflection;

namespace {

constexpr const char* CreateOperationCommand = "CCreateOperation";
constexpr const char* ApplyPresetCommand = "CApplyOperationPreset";

// Null for a drag from another program, where Qt reports no source object, and for a source of
// another class.
CoreUi::UiWidget* programWidget(QObject* source)
{
    return source && source->inherits("CoreUi::UiWidget") ? qobject_cast<CoreUi::UiWidget*>(source) : nullptr;
}

CoreUi::UiAction* sourceAction(CoreUi::UiWidget* widget, const char* commandName)
{
    auto type = MObjectFactory::getClass(commandName);
    return type ? qobject_cast<CoreUi::UiAction*>(widget->findActionByType(type)) : nullptr;
}

} // namespace

bool CanvasDropTarget::search(QObject* source, const MObject::Shared& objectUnderPointer,
                              const MObject::Shared& document)
{
    CoreUi::UiWidget* widget = programWidget(source);
    if (!widget)
        return false;
    // The create action comes first: a widget that offers both commands is treated as a source of
    // operations, and its preset action is not tried.
    bool preset = false;
    CoreUi::UiAction* action = sourceAction(widget, CreateOperationCommand);
    if (!action) {
        action = sourceAction(widget, ApplyPresetCommand);
        preset = true;
    }
    auto command = action ? action->getCommand() : nullptr;
    if (!command)
        return false;
    // The target has to be in the command before validate, which judges the action with that
    // target.
    if (objectUnderPointer) {
        (void)command->setField("TargetItem", objectUnderPointer);
        if (action->validate())
            return true;
    }
    // An operation refused by the object falls back to the document; a preset does so just where
    // no object lies under the pointer.
    if (document && (!preset || !objectUnderPointer)) {
        (void)command->setField("TargetItem", document);
        if (action->validate())
            return true;
    }
    (void)command->setField("TargetItem", nullptr);
    // With the target cleared, a drop after a refused move finds no earlier target in the command.
    return false;
}

bool CanvasDropTarget::drop(QWidget* viewer, QObject* source, const QMimeData* data)
{
    CoreUi::UiWidget* widget = programWidget(source);
    if (!widget || !data || !data->hasFormat(CoreUi::DragPayload::MimeType) || source == viewer)
        return false;
    QString typeName;
    QString secondText;
    if (!CoreUi::DragPayload::decode(data->data(CoreUi::DragPayload::MimeType), typeName, secondText))
        return false;
    auto type = MObjectFactory::findClass(typeName.toStdString());
    if (!type)
        return false;
    const char* commandName = nullptr;
    // The dragged type selects the command here, whereas search goes by the actions the widget
    // offers.
    if (type->is(NProcess::MOperationDescriptor::Class()))
        commandName = CreateOperationCommand;
    else if (type->is(NProcess::MOperationPreset::Class()))
        commandName = ApplyPresetCommand;
    else
        return false;
    CoreUi::UiAction* action = sourceAction(widget, commandName);
    // The action may show disabled, its target having been set only by this drag: it runs directly
    // rather than through a trigger that a disabled action ignores.
    if (action && action->validate())
        (void)action->execute();
    return true;
}

void CanvasDropTarget::dragMoveEvent(QWidget* viewer, CoreUi::UiDrawableSurface* surface,
                                     const MObject::Shared& document, QDragMoveEvent* event)
{
    MObject::Shared underPointer;
    if (surface && programWidget(event->source())) {
        // The event's position is in the viewer's coordinates, widgetAt needs the surface's.
        // mapFrom requires the viewer to be an ancestor of the surface.
        const QPoint point = surface->mapFrom(viewer, event->position().toPoint());
        if (auto* canvasWidget = qobject_cast<CoreUi::UiWidget*>(surface->widgetAt(point)))
            if (auto descriptor = canvasWidget->getWidget())
                underPointer = descriptor->getDataObject();
    }
    if (search(event->source(), underPointer, document))
        event->acceptProposedAction();
    else
        event->ignore();
}

void CanvasDropTarget::dropEvent(QWidget* viewer, QDropEvent* event)
{
    if (drop(viewer, event->source(), event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

} // namespace NImage
