/*
 * Keeps a view of several curves and an object choice in step. doUpdate fills the view from the
 * parameter's items, setValue writes the entry chosen in the combo box, and updateWidgetValue
 * brings the parameter's choice back to the view. Edits of knots go another way: they change the
 * curve itself, and m_edit follows the current curve from editingStarted to editingFinished.
 */
#include "ProcessUi/UiCurveChoiceParameter.h"

#include "Process/MObjectChoiceParameter.h"
#include "Process/MSpline.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace ProcessUi {

std::shared_ptr<NProcess::MObjectChoiceParameter> UiCurveChoiceParameter::parameter() const
{
    auto descriptor = getCurveChoiceParameterWidget();
    return descriptor ? descriptor->getObjectChoiceParameter() : nullptr;
}

bool UiCurveChoiceParameter::doUpdate(const MObject::Shared&)
{
    auto parameter = this->parameter();
    if (!parameter)
        return false;
    if (m_multiSplineWidget)
        m_multiSplineWidget->deleteLater();
    m_multiSplineWidget = new UiMultiSplineWidget(0.1, this);
    const uint64_t current = parameter->getCurrentIndex(getContext());
    const uint64_t count = parameter->getItemCount();
    for (uint64_t i = 0; i < count; ++i)
        if (auto curve = NProcess::MCurve::Cast(parameter->getItem(i)))
            if (auto spline = NProcess::MSpline::Cast(curve))
                m_multiSplineWidget->addCurve(spline, curve->getColorValue());
    m_multiSplineWidget->updateCurveList();
    m_multiSplineWidget->setCurrentIndex(static_cast<int>(current));
    // Connected after the first setCurrentIndex, so that showing the present choice is not written
    // back as a new one.
    connect(m_multiSplineWidget, &UiMultiSplineWidget::currentIndexChanged, this,
            &UiCurveChoiceParameter::setValue);
    connect(m_multiSplineWidget, &UiMultiSplineWidget::selectValuesChanged, this,
            &UiCurveChoiceParameter::splineValueChanged);
    connect(m_multiSplineWidget, &UiMultiSplineWidget::editingStarted, this,
            &UiCurveChoiceParameter::editingStarted);
    connect(m_multiSplineWidget, &UiMultiSplineWidget::editingFinished, this,
            &UiCurveChoiceParameter::editingFinished);
    return true;
}

QWidget* UiCurveChoiceParameter::getContentWidget()
{
    return m_multiSplineWidget;
}

void UiCurveChoiceParameter::setValue(int row)
{
    auto parameter = this->parameter();
    if (!parameter || !m_multiSplineWidget)
        return;
    // The combo box lists only the enabled curves, so its row is not the item's number; that is
    // kept as the entry's data. With items 0, 1 and 2 and item 1 disabled, row 1 stands for item
    // 2. A row without data, such as -1, ends in a null choice and writes nothing.
    const QVariant number = m_multiSplineWidget->comboBox()->itemData(row);
    auto choice = number.isValid() ? parameter->getItem(static_cast<uint64_t>(number.toInt())) : nullptr;
    if (!choice)
        return;
    // Holds back the view's signals during the write, so a change of its selection on the way
    // cannot come back here and start a second write.
    const QSignalBlocker blocker(m_multiSplineWidget.data());
    writeInTransaction([&] { parameter->setValue(choice, getContext()); });
}

void UiCurveChoiceParameter::splineValueChanged(float, float)
{
    // The view has already put the new values into the curve, so there is nothing to write, only
    // the change to pass on.
    emit parameterValueChanged();
}

void UiCurveChoiceParameter::editingStarted()
{
    if (!m_multiSplineWidget)
        return;
    // The view changes the knots itself, holding the mouse, while the edit lasts.
    m_edit.begin(m_multiSplineWidget->getCurrentCurve());
    beginEditSpan(NModel::MModel::LiveEditChanges::EveryChange);
}

void UiCurveChoiceParameter::editingFinished()
{
    if (m_multiSplineWidget)
        (void)m_edit.finish(*this, m_multiSplineWidget->getCurrentCurve());
}

void UiCurveChoiceParameter::finishEditSpan()
{
    // An edit ended from outside is closed in the same way as one ended by the view, so it is
    // recorded alike.
    editingFinished();
}

bool UiCurveChoiceParameter::updateWidgetValue()
{
    auto parameter = this->parameter();
    if (!parameter || !m_multiSplineWidget)
        return true;
    m_multiSplineWidget->setEnabled(isEnabled() && parameter->getIsEnabledValue());
    const int current = static_cast<int>(parameter->getCurrentIndex(getContext()));
    // Blocked because currentIndexChanged is connected to setValue: a choice brought back by an
    // undo would otherwise be written again as a step of its own.
    if (current != m_multiSplineWidget->currentIndex()) {
        const QSignalBlocker blocker(m_multiSplineWidget.data());
        m_multiSplineWidget->setCurrentIndex(current);
    }
    return true;
}

} // namespace ProcessUi
