#include "ProcessUi/UiRealParameter.h"

#include "ProcessUi/UiParameterDoubleSpinBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <climits>
#include <cmath>

namespace ProcessUi {

int UiRealParameter::sliderPosition(double value)
{
    // Truncated after allowing for the binary error of the value: 0.29 is 28.999999999999996 hundredths,
    // and a float step of 0.01 only 0.99999998, which would make a slider step of 0.
    const double scaled = value * 100.0;
    const double hundredths = std::trunc(scaled + std::copysign(std::abs(scaled) * 1e-6, scaled));
    if (std::isnan(hundredths))
        return 0;
    if (hundredths >= static_cast<double>(INT_MAX))
        return INT_MAX;
    if (hundredths <= static_cast<double>(INT_MIN))
        return INT_MIN;
    return static_cast<int>(hundredths);
}

QWidget* UiRealParameter::getSliderWidget()
{
    return m_slider;
}

QWidget* UiRealParameter::getValueWidget()
{
    return m_valueBox;
}

bool UiRealParameter::doUpdate(const MObject::Shared&)
{
    State state;
    if (!readState(state))
        return false;
    m_startValue = state.value;
    getLabel()->setEnabled(state.enabled);
    auto* box = qobject_cast<QHBoxLayout*>(layout());
    if (!box)
        box = new QHBoxLayout(this);
    if (isSliderVisible()) {
        // A rebuild replaces the controls; the old ones may still be in the middle of their own signals.
        if (m_slider)
            m_slider->deleteLater();
        m_slider = new QSlider(this);
        m_slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        m_slider->setOrientation(Qt::Horizontal);
        m_slider->setMinimumWidth(150);
        m_slider->setTickPosition(QSlider::TicksBelow);
        m_slider->setMinimum(sliderPosition(state.minimum));
        m_slider->setMaximum(sliderPosition(state.maximum));
        m_slider->setValue(sliderPosition(state.value));
        m_slider->setSingleStep(sliderPosition(state.increment));
        box->addWidget(m_slider);
        m_slider->setEnabled(state.enabled);
    }
    if (m_valueBox)
        m_valueBox->deleteLater();
    m_valueBox = new UiParameterDoubleSpinBox(this);
    m_valueBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_valueBox->setDecimals(state.decimals);
    m_valueBox->setMinimum(state.minimum);
    m_valueBox->setMaximum(state.maximum);
    m_valueBox->setSingleStep(state.increment);
    m_valueBox->setValue(state.value);
    box->addWidget(m_valueBox);
    m_valueBox->setEnabled(state.enabled);
    if (m_slider) {
        connect(m_slider, &QSlider::valueChanged, this, &UiRealParameter::setIntValue);
        connect(m_slider, &QSlider::sliderPressed, this, &UiRealParameter::editingStarted);
        connect(m_slider, &QSlider::sliderReleased, this, &UiRealParameter::commitParameterValue);
    }
    connect(m_valueBox, &QDoubleSpinBox::valueChanged, this, &UiRealParameter::setBoxValue);
    connect(m_valueBox, &UiParameterDoubleSpinBox::editingStarted, this, &UiRealParameter::editingStarted);
    connect(m_valueBox, &QDoubleSpinBox::editingFinished, this, &UiRealParameter::commitParameterValue);
    return true;
}

void UiRealParameter::editingStarted()
{
    if (m_valueBox)
        m_startValue = m_valueBox->value();
}

void UiRealParameter::setIntValue(int position)
{
    if (!m_valueBox)
        return;
    // A move without the handle held (keys, wheel, a click on the groove) is an edit of its own.
    const bool ownEdit = m_slider && !m_slider->isSliderDown();
    if (ownEdit)
        editingStarted();
    {
        const QSignalBlocker blocker(m_valueBox);
        m_valueBox->setValue(position / 100.0);
    }
    setValue(m_valueBox->value());
    if (ownEdit)
        commitParameterValue();
}

void UiRealParameter::setBoxValue(double value)
{
    if (m_slider) {
        const QSignalBlocker blocker(m_slider);
        m_slider->setValue(sliderPosition(value));
    }
    if (!m_valueBox)
        return;
    setValue(m_valueBox->value());
    // Typing taken back to the value it began from (the box's own undo) leaves the project as it was; the
    // next keystroke begins the span again from the same start.
    if (nearlyEqual(m_valueBox->value(), m_startValue))
        endEditSpan(NModel::MModel::LiveEditEnd::Unchanged);
}

void UiRealParameter::setValue(double value)
{
    writeLive([&] { writeValue(value); });
}

void UiRealParameter::commitParameterValue()
{
    State state;
    if (!m_valueBox || !readState(state)) {
        endEditSpan(NModel::MModel::LiveEditEnd::Unrecorded);
        return;
    }
    if (nearlyEqual(state.value, m_startValue)) {
        endEditSpan(NModel::MModel::LiveEditEnd::Unchanged);
        return;
    }
    // The parameter ends at the value shown, and the step holds that value.
    const double finalValue = m_valueBox->value();
    setValue(finalValue);
    (void)recordValueChange(makeValueObject(m_startValue), makeValueObject(finalValue));
    // The edit is recorded: a second end of the same edit (Enter, then the focus leaving) records nothing.
    m_startValue = finalValue;
}

void UiRealParameter::finishEditSpan()
{
    commitParameterValue();
}

bool UiRealParameter::updateWidgetValue()
{
    State state;
    if (!readState(state))
        return true;
    // A change from elsewhere (undo, redo, a preset) is where the next edit starts from.
    m_startValue = state.value;
    getLabel()->setEnabled(state.enabled);
    if (m_slider) {
        const QSignalBlocker blocker(m_slider);
        const int minimum = sliderPosition(state.minimum);
        const int maximum = sliderPosition(state.maximum);
        if (m_slider->minimum() != minimum)
            m_slider->setMinimum(minimum);
        if (m_slider->maximum() != maximum)
            m_slider->setMaximum(maximum);
        m_slider->setValue(sliderPosition(state.value));
        m_slider->setEnabled(state.enabled);
    }
    if (m_valueBox) {
        const QSignalBlocker blocker(m_valueBox);
        if (m_valueBox->minimum() != state.minimum)
            m_valueBox->setMinimum(state.minimum);
        if (m_valueBox->maximum() != state.maximum)
            m_valueBox->setMaximum(state.maximum);
        m_valueBox->setValue(state.value);
        m_valueBox->setEnabled(state.enabled);
    }
    return true;
}

} // namespace ProcessUi
