/*
 * Helpers without state of their own: each works on the widget, descriptor or action its caller
 * passes in. The tool bar is filled from the actions a widget offers for operations, sorted out by
 * the type name of their commands. Change forwarding compares a notification's source with the
 * descriptor's operation, and the tile action takes its target from the selection context before
 * it is validated and run.
 */
#include "ProcessUi/OperationPanelSupport.h"

#include "CoreUi/UiAction.h"
#include "CoreUi/UiWidget.h"
#include "CoreUi/WSelectionManager.h"
#include "CoreUi/WWidget.h"
#include "Model/MModelItem.h"
#include "Process/MOperation.h"

#include <QToolBar>

#include <array>
#include <string>

namespace ProcessUi {

void OperationPanelSupport::fillOperationToolBar(QToolBar* toolBar, CoreUi::UiWidget* widget, bool withRemove)
{
    if (!toolBar || !widget)
        return;
    // A name's index here is its place on the tool bar and its slot in found, so CRemoveOperation
    // has to stay at index 3, the slot cleared below.
    static const std::array<const char*, 4> kinds = {"CLockOperation", "CEnableOperation", "CResetOperation",
                                                     "CRemoveOperation"};
    std::array<QAction*, 4> found = {nullptr, nullptr, nullptr, nullptr};
    for (QAction* action : widget->getActionsForType(NProcess::MOperation::Class())) {
        auto* uiAction = qobject_cast<CoreUi::UiAction*>(action);
        auto command = uiAction ? uiAction->getCommand() : nullptr;
        if (!command)
            continue;
        const std::string name = command->getType()->getNameValue();
        for (std::size_t i = 0; i < kinds.size(); ++i)
            if (name == kinds[i])
                found[i] = action;
    }
    if (!withRemove)
        found[3] = nullptr;
    for (QAction* action : found)
        if (action)
            toolBar->addAction(action);
}

bool OperationPanelSupport::forwardOwnChange(CoreUi::WWidget& descriptor,
                                             const std::shared_ptr<NReflection::MObject>& source)
{
    auto operation = descriptor.getDataObject();
    // Without the null test, a null source would equal a missing operation and be reported as a
    // change.
    if (!operation || source != operation)
        return false;
    descriptor.emitObjectChanged(operation);
    return true;
}

const char* OperationPanelSupport::panelStyleSheet()
{
    return "ExpandButton{border: none;}QPushButton {background-color: transparent;padding: 0px;"
           "padding-left: 0px;padding-right: 0px;}QToolBar{height: 16px;background-color:transparent;}"
           "QToolButton{width:16px;height: 16px;padding:0;background-color:transparent;}";
}

bool OperationPanelSupport::runOnSelectedDocument(CoreUi::UiWidget* tile, QAction* action)
{
    auto* uiAction = qobject_cast<CoreUi::UiAction*>(action);
    auto command = uiAction ? uiAction->getCommand() : nullptr;
    if (!tile || !command)
        return false;
    auto manager = tile->getSelectionManager();
    auto context = manager ? manager->getContext() : nullptr;
    // With no manager, context or model item, a null target is passed on, and validation decides
    // whether the action runs.
    auto document = context ? context->getLastContextItemOfType(NModel::MModelItem::Class()) : nullptr;
    (void)command->setField("TargetItem", document);
    // The action may still show disabled from before its target was set: it runs directly once it
    // validates, not through a trigger that a disabled action ignores.
    return uiAction->validate() && uiAction->execute();
}

} // namespace ProcessUi
