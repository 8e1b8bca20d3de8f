/*
 * Shows one integer on a slider and in a spin box and turns their signals into model writes and
 * undo records. doUpdate builds both controls and connects them: slider moves pass through
 * setSpinBoxValue, which snaps and writes live, while spin box changes move the slider silently
 * and are written when the entry is finished. Both routes end in commitParameterValue, which
 * compares the box with m_startValue, the value the edit began from. That field must therefore be
 * set before the box takes a new value. updateWidgetValue brings in values that changed elsewhere.
 */
#include "ProcessUi/UiIntegerParameter.h"

#include "Process/MIntegerParameter.h"
#include "ProcessUi/UiParameterSpinBox.h"
#include "Reflection/MInteger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>

#include <algorithm>

namespace ProcessUi {

using NReflection::MInteger;

// Null when there is no descriptor of the expected type or it has no parameter; callers test for
// that before they read or write.
std::shared_ptr<NProcess::MIntegerParameter> UiIntegerParameter::parameter() const
{
    auto descriptor = getIntegerParameterWidget();
    return descriptor ? descriptor->getIntegerParameter() : nullptr;
}

// Integer division drops the remainder toward zero: with increment 5, 17 gives 15 and -17 gives
// -15. The clamp comes last, so a limit wins over the grid: 4 with increment 5 and minimum 3 snaps
// to 0 and returns 3.
int32_t UiIntegerParameter::snap(int32_t value, int32_t increment, int32_t minimum, int32_t maximum)
{
    const int32_t step = increment > 0 ? increment : 1;
    const int32_t snapped = value / step * step;
    // std::clamp is undefined for crossed limits, so the multiple is returned unclamped.
    if (minimum > maximum)
        return snapped;
    return std::clamp(snapped, minimum, maximum);
}

bool UiIntegerParameter::doUpdate(const MObject::Shared&)
{
    auto parameter = this->parameter();
    if (!parameter)
        return false;
    const int32_t value = parameter->getValue(getContext());
    m_startValue = value;
    const bool enabled = parameter->getIsEnabledValue();
    getLabel()->setEnabled(enabled);
    const int32_t step = std::max(parameter->getIncrementValue(), 1);
    auto* box = qobject_cast<QHBoxLayout*>(layout());
    if (!box)
        box = new QHBoxLayout(this);
    if (m_slider)
        m_slider->deleteLater();
    if (isSliderVisible()) {
        m_slider = new QSlider(this);
        m_slider->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        m_slider->setOrientation(Qt::Horizontal);
        m_slider->setMinimumWidth(150);
        m_slider->setTickPosition(QSlider::TicksBelow);
        // The range goes in before the value, because a slider clamps to the range it has, 0 to 99
        // by default.
        m_slider->setMinimum(parameter->getMinimumValue());
        m_slider->setMaximum(parameter->getMaximumValue());
        m_slider->setValue(value);
        m_slider->setSingleStep(step);
        m_slider->setEnabled(enabled);
        box->addWidget(m_slider);
        // Connected after the value is set, so that building the row writes nothing to the
        // parameter.
        connect(m_slider, &QSlider::valueChanged, this, &UiIntegerParameter::setSpinBoxValue);
        connect(m_slider, &QSlider::sliderPressed, this, &UiIntegerParameter::editingStarted);
        connect(m_slider, &QSlider::sliderReleased, this, &UiIntegerParameter::commitParameterValue);
    }
    if (m_valueBox)
        m_valueBox->deleteLater();
    m_valueBox = new UiParameterSpinBox(this);
    m_valueBox->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    m_valueBox->setMinimum(parameter->getMinimumValue());
    m_valueBox->setMaximum(parameter->getMaximumValue());
    m_valueBox->setSingleStep(step);
    m_valueBox->setValue(value);
    m_valueBox->setEnabled(enabled);
    box->addWidget(m_valueBox);
    connect(m_valueBox, &QSpinBox::valueChanged, this, &UiIntegerParameter::setSliderValue);
    connect(m_valueBox, &UiParameterSpinBox::editingStarted, this, &UiIntegerParameter::editingStarted);
    connect(m_valueBox, &QSpinBox::editingFinished, this, &UiIntegerParameter::updateParameterValue);
    return true;
}

QWidget* UiIntegerParameter::getSliderWidget()
{
    return m_slider;
}

QWidget* UiIntegerParameter::getValueWidget()
{
    return m_valueBox;
}

// Takes the start value from the box, so it must run before the edit changes the box.
void UiIntegerParameter::editingStarted()
{
    if (m_valueBox)
        m_startValue = m_valueBox->value();
}

void UiIntegerParameter::setSliderValue(int value)
{
    if (!m_slider)
        return;
    // Unblocked, the slider would report the move to setSpinBoxValue: with increment 5, a typed 17
    // would be snapped to 15 and written while the user is still typing.
    const QSignalBlocker blocker(m_slider.data());
    m_slider->setValue(value);
}

void UiIntegerParameter::setSpinBoxValue(int value)
{
    auto parameter = this->parameter();
    if (!parameter || !m_valueBox)
        return;
    // A move without the handle held (keys, wheel, a click on the groove) is an edit of its own.
    const bool ownEdit = m_slider && !m_slider->isSliderDown();
    // The old value has to be noted here, since the box receives the new one just below.
    if (ownEdit)
        editingStarted();
    const int32_t snapped = snap(value, parameter->getIncrementValue(), parameter->getMinimumValue(),
                                 parameter->getMaximumValue());
    {
        // Blocked so that the snapped number does not travel back through setSliderValue and shift
        // the slider during its own move.
        const QSignalBlocker blocker(m_valueBox.data());
        m_valueBox->setValue(snapped);
    }
    setValue(snapped);
    if (ownEdit)
        commitParameterValue();
}

void UiIntegerParameter::setValue(int value)
{
    auto parameter = this->parameter();
    writeLive([&] {
        if (parameter)
            parameter->setValue(value, getContext());
    });
}

// A spin box also reports a finished entry when it merely loses the focus. Typed values are not
// written until now, so a box that equals the parameter means there is nothing to commit.
void UiIntegerParameter::updateParameterValue()
{
    auto parameter = this->parameter();
    if (parameter && m_valueBox && m_valueBox->value() != parameter->getValue(getContext()))
        commitParameterValue();
}

// Ends an edit in one of three ways: unrecorded without a box or parameter, unchanged if the value
// is back at its start, otherwise written and recorded. A drag from 10 to 25 records 10 and 25,
// whatever was written live between them.
void UiIntegerParameter::commitParameterValue()
{
    if (!m_valueBox || !parameter()) {
        endEditSpan(NModel::MModel::LiveEditEnd::Unrecorded);
        return;
    }
    // Whole numbers compare exactly: a drag from 100000 to 100050 is a change.
    const int32_t value = m_valueBox->value();
    if (value == m_startValue) {
        endEditSpan(NModel::MModel::LiveEditEnd::Unchanged);
        return;
    }
    setValue(value);
    (void)recordValueChange(MInteger::Create(m_startValue), MInteger::Create(value));
    // The edit is recorded: a second end of the same edit records nothing.
    m_startValue = value;
}

// Shares the commit of a slider release; if that edit was already recorded, the start value equals
// the box and no second step arises.
void UiIntegerParameter::finishEditSpan()
{
    commitParameterValue();
}

bool UiIntegerParameter::updateWidgetValue()
{
    auto parameter = this->parameter();
    if (!parameter)
        return true;
    const int32_t value = parameter->getValue(getContext());
    const bool enabled = parameter->getIsEnabledValue();
    // A change from elsewhere (undo, redo, a preset) is where the next edit starts from.
    m_startValue = value;
    getLabel()->setEnabled(enabled);
    if (m_slider) {
        // Signals stay blocked while the model's value is shown, or the display would count as a
        // user edit and be written back.
        const QSignalBlocker blocker(m_slider.data());
        m_slider->setValue(value);
        if (m_slider->minimum() != parameter->getMinimumValue())
            m_slider->setMinimum(parameter->getMinimumValue());
        if (m_slider->maximum() != parameter->getMaximumValue())
            m_slider->setMaximum(parameter->getMaximumValue());
        // Set again because the first call was clamped to the old range: when the maximum grows
        // from 10 to 50 and the value is 30, the first call stops at 10 and this one reaches 30.
        m_slider->setValue(value);
        m_slider->setEnabled(enabled);
    }
    if (m_valueBox) {
        const QSignalBlocker blocker(m_valueBox.data());
        m_valueBox->setValue(value);
        if (m_valueBox->minimum() != parameter->getMinimumValue())
            m_valueBox->setMinimum(parameter->getMinimumValue());
        if (m_valueBox->maximum() != parameter->getMaximumValue())
            m_valueBox->setMaximum(parameter->getMaximumValue());
        // Repeated for the same reason as on the slider.
        m_valueBox->setValue(value);
        m_valueBox->setEnabled(enabled);
    }
    return true;
}

} // namespace ProcessUi
