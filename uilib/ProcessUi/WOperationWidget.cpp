/*
 * Ties the operation panel's descriptor to the operation it shows and to the context its editors
 * work with. The three change handlers pass only the source object on to forwardOperationChange,
 * which leaves the decision to OperationPanelSupport and returns its answer. getOperationContext
 * keeps its result in the descriptor's private data, whereas buildOperationContext calls
 * DrawableContext::build each time with the current operation and selection manager.
 */
#include "ProcessUi/WOperationWidget.h"

#include "Process/MOperation.h"
#include "Process/MOperationContext.h"
#include "ProcessUi/DrawableContext.h"
#include "ProcessUi/OperationPanelSupport.h"
#include "ProcessUi/UiOperationWidget.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WOperationWidget, "WRunnableWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MOperation::Class());)

std::shared_ptr<NProcess::MOperation> WOperationWidget::getOperation()
{
    return NProcess::MOperation::Cast(getDataObject());
}

std::shared_ptr<NProcess::MOperationContext> WOperationWidget::getOperationContext()
{
    auto* d = getPrivateWOperationWidget();
    // Only a non-null context counts as built: while the build yields null, every call tries
    // again, and after the first success the stored context is returned without another build.
    if (!d->OperationContext)
        d->OperationContext = buildOperationContext();
    return d->OperationContext;
}

std::shared_ptr<NProcess::MOperationContext> WOperationWidget::buildOperationContext()
{
    return DrawableContext::build(getOperation(), getSelectionManager());
}

bool WOperationWidget::forwardOperationChange(const NReflection::MObject::Shared& source)
{
    return OperationPanelSupport::forwardOwnChange(*this, source);
}

// The container, key and item are left unnamed because the source alone decides whether the change
// is forwarded.
bool WOperationWidget::handleChange(const NReflection::MObject::Shared& source,
                                    const NReflection::MObject::Shared&, const std::string&,
                                    const NReflection::MObject::Shared&)
{
    return forwardOperationChange(source);
}

bool WOperationWidget::handleInsert(const NReflection::MObject::Shared& source,
                                    const NReflection::MObject::Shared&, uint64_t, const std::string&,
                                    const NReflection::MObject::Shared&)
{
    return forwardOperationChange(source);
}

bool WOperationWidget::handleRemove(const NReflection::MObject::Shared& source,
                                    const NReflection::MObject::Shared&, const std::string&,
                                    const NReflection::MObject::Shared&)
{
    return forwardOperationChange(source);
}

CoreUi::UiWidget* WOperationWidget::newQWidget()
{
    return new UiOperationWidget();
}

} // namespace ProcessUi
