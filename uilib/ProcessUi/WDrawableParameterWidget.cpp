/*
 * Gives a parameter editor on the drawable surface its widget, selection manager and operation
 * context. The context depends on two lookups: the operation that runs the parameter, and the
 * selection manager reached through the widget's surface.
 */
#include "ProcessUi/WDrawableParameterWidget.h"

#include "CoreUi/UiDrawableSurface.h"
#include "CoreUi/WSelectionManager.h"
#include "Model/MCompositionFrame.h"
#include "Model/MDocument.h"
#include "Model/MDocumentAssembly.h"
#include "Model/MModelItem.h"
#include "Process/MOperation.h"
#include "Process/MOperationContext.h"
#include "Process/MParameter.h"
#include "ProcessUi/DrawableContext.h"
#include "ProcessUi/UiDrawableParameterWidget.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WDrawableParameterWidget, "WAbstractParameterWidget", ZAVREK_NO_FIELDS)

CoreUi::UiWidget* WDrawableParameterWidget::newQWidget()
{
    return new UiDrawableParameterWidget();
}

std::shared_ptr<CoreUi::WSelectionManager> WDrawableParameterWidget::getSelectionManager()
{
    // The manager can be found only once the Qt widget exists and has a surface; before that the
    // result is null.
    auto* widget = qobject_cast<UiDrawableParameterWidget*>(getQObject());
    CoreUi::UiDrawableSurface* surface = widget ? widget->getDrawableSurface() : nullptr;
    return surface ? surface->getParentSelectionManager() : nullptr;
}

std::shared_ptr<NProcess::MOperationContext> WDrawableParameterWidget::getContext()
{
    auto* d = getPrivateWDrawableParameterWidget();
    if (!d->context) {
        auto parameter = getParameter();
        // The data object here is a parameter, so the operation is reached through its runnable;
        // without a parameter, build receives a null operation.
        auto operation = parameter ? NProcess::MOperation::Cast(parameter->getRunnable()) : nullptr;
        d->context = DrawableContext::build(operation, getSelectionManager());
    }
    return d->context;
}

} // namespace ProcessUi
