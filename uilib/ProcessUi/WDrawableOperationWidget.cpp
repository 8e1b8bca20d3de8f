/*
 * Connects an operation to its editor on the drawable surface. The operation comes from the data
 * object, the selection manager from the surface the Qt widget sits on, and both feed
 * DrawableContext::build, whose result is cached in the private data.
 */
#include "ProcessUi/WDrawableOperationWidget.h"

#include "CoreUi/UiDrawableSurface.h"
#include "CoreUi/WSelectionManager.h"
#include "Process/MOperation.h"
#include "Process/MOperationContext.h"
#include "ProcessUi/DrawableContext.h"
#include "ProcessUi/UiDrawableOperationWidget.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(WDrawableOperationWidget, "WAbstractRunnableWidget", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
                    type->addBidirectionalAssociate(NProcess::MOperation::Class());)

CoreUi::UiWidget* WDrawableOperationWidget::newQWidget()
{
    return new UiDrawableOperationWidget();
}

std::shared_ptr<NProcess::MOperation> WDrawableOperationWidget::getOperation()
{
    return NProcess::MOperation::Cast(getDataObject());
}

std::shared_ptr<CoreUi::WSelectionManager> WDrawableOperationWidget::getSelectionManager()
{
    // qobject_cast yields null for a missing widget or one of another class, so each step of the
    // chain can end in null.
    auto* widget = qobject_cast<UiDrawableOperationWidget*>(getQObject());
    CoreUi::UiDrawableSurface* surface = widget ? widget->getDrawableSurface() : nullptr;
    return surface ? surface->getParentSelectionManager() : nullptr;
}

std::shared_ptr<NProcess::MOperationContext> WDrawableOperationWidget::getOperationContext()
{
    auto* d = getPrivateWDrawableOperationWidget();
    // A null result leaves the field empty and the next call tries again; once a context is
    // stored, operation and selection manager are not consulted here.
    if (!d->operationContext)
        d->operationContext = DrawableContext::build(getOperation(), getSelectionManager());
    return d->operationContext;
}

} // namespace ProcessUi
