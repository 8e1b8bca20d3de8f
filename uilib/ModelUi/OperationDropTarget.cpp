/*
 * Carries out the drop of a dragged operation or preset by running an action of the widget the
 * drag came from. enter finds that action, writes the target into its command and validates it;
 * drop finds the action again and executes it. The target is kept in the source's command between
 * the two events, so enter has to succeed before drop. The add menu is a separate way in, built
 * from a widget's own actions.
 */
#include "ModelUi/OperationDropTarget.h"

#include "Command/CModelItemAddOperation.h"
#include "Command/COperationCommands.h"
#include "Command/CPresetCommands.h"
#include "Controls/DragPayload.h"
#include "CoreUi/UiAction.h"
#include "CoreUi/UiWidget.h"
#include "Model/MOperationPreset.h"
#include "Process/MOperationDescriptor.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>

namespace ModelUi {

using namespace NReflection;

CoreUi::UiAction* OperationDropTarget::findSourceAction(QObject* source, const QMimeData* data)
{
    // A drag that comes from another program has no source object and is refused here.
    if (!source || !source->inherits("CoreUi::UiWidget"))
        return nullptr;
    auto* widget = qobject_cast<CoreUi::UiWidget*>(source);
    auto type = widget ? CoreUi::DragPayload::findType(data) : nullptr;
    if (!type)
        return nullptr;
    // The dragged type picks the command: an operation descriptor leads to the create command, a
    // preset to the apply command, and any other type is refused.
    std::shared_ptr<MType> commandType;
    if (type->is(NProcess::MOperationDescriptor::Class()))
        commandType = NProcess::CCreateOperation::Class();
    else if (type->is(NProcess::MOperationPreset::Class()))
        commandType = NProcess::CApplyOperationPreset::Class();
    else
        return nullptr;
    return qobject_cast<CoreUi::UiAction*>(widget->findActionByType(commandType));
}

bool OperationDropTarget::enter(QObject* source, const QMimeData* data, const MObject::Shared& target)
{
    CoreUi::UiAction* action = findSourceAction(source, data);
    auto command = action ? action->getCommand() : nullptr;
    if (!command)
        return false;
    (void)command->setField("TargetItem", target);
    // Validated only after the target is set, so that the answer covers this target. On refusal
    // the field is emptied again, so that the source's command does not hold on to a target that
    // was turned down.
    if (action->validate())
        return true;
    (void)command->setField("TargetItem", nullptr);
    return false;
}

bool OperationDropTarget::drop(QWidget* widget, QObject* source, const QMimeData* data)
{
    // Refuses data without the payload format and a widget's drop onto itself.
    if (!data || !data->hasFormat(CoreUi::DragPayload::MimeType) || source == widget)
        return false;
    // No target is passed in: the command still holds the one that enter stored. It is validated
    // once more, as things may have changed while the drag was under way.
    CoreUi::UiAction* action = findSourceAction(source, data);
    if (!action || !action->validate())
        return false;
    // The action of the source may be shown disabled, its target having been set only by this drag: it
    // runs directly rather than through a trigger that a disabled action ignores.
    (void)action->execute();
    return true;
}

void OperationDropTarget::dragEnterEvent(QDragEnterEvent* event, const MObject::Shared& target)
{
    if (enter(event->source(), event->mimeData(), target))
        event->acceptProposedAction();
    else
        event->ignore();
}

void OperationDropTarget::dropEvent(QWidget* widget, QDropEvent* event)
{
    if (drop(widget, event->source(), event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

QList<QAction*> OperationDropTarget::addActions(CoreUi::UiWidget* widget)
{
    // Operations come before presets, which is also their order in a menu made from this list.
    QList<QAction*> actions = widget->getActionsOfType(NProcess::CModelItemAddOperation::Class());
    actions.append(widget->getActionsOfType(NProcess::CModelItemAddPreset::Class()));
    return actions;
}

bool OperationDropTarget::execAddMenu(const QList<QAction*>& actions, const QPoint& position)
{
    if (actions.isEmpty())
        return false;
    QMenu menu;
    CoreUi::UiWidget::addActionsToMenu(&menu, actions);
    // Takes global screen coordinates and blocks until the menu closes. The true that follows says
    // that a menu was shown, not that an entry was chosen.
    menu.exec(position);
    return true;
}

} // namespace ModelUi
