/*
 * Describes an operation sequence to the container widget machinery: the data object is cast to a
 * sequence, its operation vector is reported as the container, and a UiOperationSequence is made
 * as the widget.
 */
#include "ProcessUi/WOperationSequence.h"

#include "Process/MOperationSequence.h"
#include "ProcessUi/UiOperationSequence.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WOperationSequence, "WContainerWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MOperationSequence::Class());)

std::shared_ptr<NProcess::MOperationSequence> WOperationSequence::getOperationSequence()
{
    return NProcess::MOperationSequence::Cast(getDataObject());
}

std::shared_ptr<NReflection::IContainer> WOperationSequence::getContainer()
{
    auto sequence = getOperationSequence();
    // Null when the data object gives no sequence.
    return sequence ? sequence->getOperations() : nullptr;
}

CoreUi::UiContainerWidget* WOperationSequence::newUiContainerWidget()
{
    return new UiOperationSequence();
}

} // namespace ProcessUi
