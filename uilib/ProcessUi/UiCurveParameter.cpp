/*
 * Shows the parameter's curve in a spline view that edits the curve object directly, so no value
 * is written back while knots move. m_edit and the edit span bracket each change between
 * editingStarted and editingFinished. updateWidgetValue deals with the other case, in which the
 * parameter holds a different curve object.
 */
#include "ProcessUi/UiCurveParameter.h"

#include "Process/MCurveParameter.h"
#include "Process/MSpline.h"

namespace ProcessUi {

std::shared_ptr<NProcess::MSpline> UiCurveParameter::parameterCurve() const
{
    auto descriptor = getCurveParameterWidget();
    auto parameter = descriptor ? descriptor->getCurveParameter() : nullptr;
    return parameter ? NProcess::MSpline::Cast(parameter->getValue(getContext())) : nullptr;
}

bool UiCurveParameter::doUpdate(const MObject::Shared&)
{
    auto descriptor = getCurveParameterWidget();
    auto parameter = descriptor ? descriptor->getCurveParameter() : nullptr;
    if (!parameter)
        return false;
    if (m_splineWidget)
        m_splineWidget->deleteLater();
    m_splineWidget = new UiSplineWidget(0.1, this);
    // Without a spline the view starts empty, and updateWidgetValue adds the curve once the
    // parameter has one.
    if (auto spline = parameterCurve())
        m_splineWidget->addCurve(spline, NCore::RGBColor{128, 0, 128, 255});
    m_splineWidget->setCurrentCurve(0);
    m_splineWidget->setMinimumSize(200, 200);
    connect(m_splineWidget, &UiSplineWidget::editingStarted, this, &UiCurveParameter::editingStarted);
    connect(m_splineWidget, &UiSplineWidget::editingFinished, this, &UiCurveParameter::editingFinished);
    return true;
}

bool UiCurveParameter::updateWidgetValue()
{
    if (!m_splineWidget)
        return true;
    const auto curve = parameterCurve();
    const auto shown = m_splineWidget->getCurve(0);
    // Compares the objects, not their knots: an edit made in the view changes the very curve the
    // parameter holds, so the view needs no update for it.
    if (curve == shown)
        return true;
    // An empty view has no curve at index 0 to replace, so the first one is added, in the same
    // colour as in doUpdate, and made current for editing.
    if (m_splineWidget->getCurves().empty()) {
        if (curve) {
            m_splineWidget->addCurve(curve, NCore::RGBColor{128, 0, 128, 255});
            m_splineWidget->setCurrentCurve(0);
        }
    } else {
        m_splineWidget->replaceCurve(0, curve);
    }
    return true;
}

QWidget* UiCurveParameter::getContentWidget()
{
    return m_splineWidget;
}

void UiCurveParameter::editingStarted()
{
    if (!m_splineWidget)
        return;
    // The view changes the knots itself, holding the mouse, while the edit lasts.
    m_edit.begin(m_splineWidget->getCurrentCurve());
    beginEditSpan(NModel::MModel::LiveEditChanges::EveryChange);
}

void UiCurveParameter::editingFinished()
{
    if (m_splineWidget)
        (void)m_edit.finish(*this, m_splineWidget->getCurrentCurve());
}

void UiCurveParameter::finishEditSpan()
{
    // Takes the same way as the view's own signal, so a span closed from outside still has its
    // edit finished by m_edit.
    editingFinished();
}

} // namespace ProcessUi
