/*
 * Describes one operation in a sequence's accordion. It builds the operation context lazily from
 * the operation and the selection manager, and passes change, insert and remove notifications by
 * one route to OperationPanelSupport, which is given this descriptor and the source of the change.
 */
#include "ProcessUi/WOperationSequenceItem.h"

#include "Process/MOperation.h"
#include "Process/MOperationContext.h"
#include "ProcessUi/DrawableContext.h"
#include "ProcessUi/OperationPanelSupport.h"
#include "ProcessUi/UiOperationSequenceItem.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

// The base here is WRunnableWidget, and the same operation class is also associated with
// WDrawableOperationWidget.
ZAVREK_DEFINE_CLASS(WOperationSequenceItem, "WRunnableWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MOperation::Class());)

std::shared_ptr<NProcess::MOperation> WOperationSequenceItem::getOperation()
{
    return NProcess::MOperation::Cast(getDataObject());
}

std::shared_ptr<NProcess::MOperationContext> WOperationSequenceItem::getOperationContext()
{
    auto* d = getPrivateWOperationSequenceItem();
    // Only a non-null context ends the building: a failed build leaves the field empty, so the
    // next request tries again with the operation and selection manager of that moment.
    if (!d->OperationContext)
        d->OperationContext = DrawableContext::build(getOperation(), getSelectionManager());
    return d->OperationContext;
}

bool WOperationSequenceItem::forwardOperationChange(const NReflection::MObject::Shared& source)
{
    // Only the source is passed on, so the kind of change, its key and its position cannot
    // influence the outcome; the helper's result goes back unchanged as the handler's return
    // value.
    return OperationPanelSupport::forwardOwnChange(*this, source);
}

bool WOperationSequenceItem::handleChange(const NReflection::MObject::Shared& source,
                                          const NReflection::MObject::Shared&, const std::string&,
                                          const NReflection::MObject::Shared&)
{
    return forwardOperationChange(source);
}

bool WOperationSequenceItem::handleInsert(const NReflection::MObject::Shared& source,
                                          const NReflection::MObject::Shared&, uint64_t, const std::string&,
                                          const NReflection::MObject::Shared&)
{
    return forwardOperationChange(source);
}

bool WOperationSequenceItem::handleRemove(const NReflection::MObject::Shared& source,
                                          const NReflection::MObject::Shared&, const std::string&,
                                          const NReflection::MObject::Shared&)
{
    return forwardOperationChange(source);
}

CoreUi::UiWidget* WOperationSequenceItem::newQWidget()
{
    return new UiOperationSequenceItem();
}

} // namespace ProcessUi
