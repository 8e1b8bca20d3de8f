/*
 * Describes an operation sequence to the container widget machinery: the data object is cast to a
 * sequence, its operation vector becomes the observed container, and the widget made is a
 * UiDrawableOperationSequenceWidget.
 */
#include "ProcessUi/WDrawableOperationSequenceWidget.h"

#include "Process/MOperationSequence.h"
#include "ProcessUi/UiDrawableOperationSequenceWidget.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

using namespace NReflection;

// The type is flagged abstract although newUiContainerWidget has a body, which derived classes can
// inherit.
ZAVREK_DEFINE_CLASS(WDrawableOperationSequenceWidget, "WContainerWidget", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
                    type->addBidirectionalAssociate(NProcess::MOperationSequence::Class());)

std::shared_ptr<NProcess::MOperationSequence> WDrawableOperationSequenceWidget::getOperationSequence()
{
    return NProcess::MOperationSequence::Cast(getDataObject());
}

std::shared_ptr<IContainer> WDrawableOperationSequenceWidget::getContainer()
{
    auto sequence = getOperationSequence();
    // Without a sequence there is no container, so callers must accept null.
    return sequence ? sequence->getOperations() : nullptr;
}

CoreUi::UiContainerWidget* WDrawableOperationSequenceWidget::newUiContainerWidget()
{
    return new UiDrawableOperationSequenceWidget();
}

} // namespace ProcessUi
