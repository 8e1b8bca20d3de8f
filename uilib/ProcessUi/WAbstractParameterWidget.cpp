#include "ProcessUi/WAbstractParameterWidget.h"

#include "Process/MOperationContext.h"
#include "Process/MParameter.h"
#include "Process/MRunnable.h"
#include "ProcessUi/UiAbstractParameterWidget.h"
#include "ProcessUi/WAbstractRunnableWidget.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(WAbstractParameterWidget, "WEntityWidget", ZAVREK_NO_FIELDS)

WAbstractParameterWidget_MEMBERS(ZAVREK_FIELD_DEF, WAbstractParameterWidget)

    CoreUi::UiWidget* WAbstractParameterWidget::newQWidget()
{
    return new UiAbstractParameterWidget();
}

std::shared_ptr<NProcess::MParameter> WAbstractParameterWidget::getParameter()
{
    return NProcess::MParameter::Cast(getDataObject());
}

std::shared_ptr<NProcess::MOperationContext> WAbstractParameterWidget::getContext()
{
    auto runnable = WAbstractRunnableWidget::Cast(getRunnableWidget());
    return runnable ? runnable->getOperationContext() : nullptr;
}

bool WAbstractParameterWidget::isConstant()
{
    auto parameter = getParameter();
    if (!parameter)
        return false;
    if (parameter->getIsEnabled())
        return !parameter->getIsEnabledValue();
    return CoreUi::WEntityWidget::isConstant();
}

int64_t WAbstractParameterWidget::transactionId() const
{
    return static_cast<int64_t>(reinterpret_cast<intptr_t>(this));
}

void WAbstractParameterWidget::onParameterChanged()
{
    auto parameter = getParameter();
    if (auto runnableWidget = getRunnableWidget())
        if (auto runnable = NProcess::MRunnable::Cast(runnableWidget->getDataObject()))
            (void)runnable->parameterChanged(parameter, getContext());
    emit parameterChanged();
}

bool WAbstractParameterWidget::followParameter(const MObject::Shared& source)
{
    auto parameter = getParameter();
    if (parameter && source == parameter)
        onParameterChanged();
    return false;
}

bool WAbstractParameterWidget::handleChange(const MObject::Shared& source, const MObject::Shared&,
                                            const std::string&, const MObject::Shared&)
{
    return followParameter(source);
}

bool WAbstractParameterWidget::handleInsert(const MObject::Shared& source, const MObject::Shared&, uint64_t,
                                            const std::string&, const MObject::Shared&)
{
    return followParameter(source);
}

bool WAbstractParameterWidget::handleRemove(const MObject::Shared& source, const MObject::Shared&,
                                            const std::string&, const MObject::Shared&)
{
    return followParameter(source);
}

} // namespace ProcessUi
