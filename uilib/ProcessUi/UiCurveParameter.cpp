#include "ProcessUi/UiCurveParameter.h"

#include "Process/MCurveParameter.h"
#include "Process/MSpline.h"

namespace ProcessUi {

bool UiCurveParameter::doUpdate(const MObject::Shared&)
{
    auto descriptor = getCurveParameterWidget();
    auto parameter = descriptor ? descriptor->getCurveParameter() : nullptr;
    if (!parameter)
        return false;
    auto curve = parameter->getValue(getContext());
    if (m_splineWidget)
        m_splineWidget->deleteLater();
    m_splineWidget = new UiSplineWidget(0.1, this);
    if (auto spline = NProcess::MSpline::Cast(curve))
        m_splineWidget->addCurve(spline, NCore::RGBColor{128, 0, 128, 255});
    m_splineWidget->setCurrentCurve(0);
    m_splineWidget->setMinimumSize(200, 200);
    connect(m_splineWidget, &UiSplineWidget::editingStarted, this, &UiCurveParameter::editingStarted);
    connect(m_splineWidget, &UiSplineWidget::editingFinished, this, &UiCurveParameter::editingFinished);
    return true;
}

QWidget* UiCurveParameter::getContentWidget()
{
    return m_splineWidget;
}

void UiCurveParameter::editingStarted()
{
    if (m_splineWidget)
        m_edit.begin(m_splineWidget->getCurrentCurve());
}

void UiCurveParameter::editingFinished()
{
    if (m_splineWidget)
        (void)m_edit.finish(*this, m_splineWidget->getCurrentCurve());
}

} // namespace ProcessUi
