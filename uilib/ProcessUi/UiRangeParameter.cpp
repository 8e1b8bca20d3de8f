/*
 * Edits a range as two spin boxes for its lower and upper end. While an entry is typed, a box that
 * passes the opposite stored end takes the other box along, and the parameter stays untouched. The
 * end of the entry writes both ends in one transaction, unless they are near what is stored.
 * updateWidgetValue() brings limits, precision and values back from the parameter with the boxes'
 * signals blocked.
 */
#include "ProcessUi/UiRangeParameter.h"

#include "Process/MRangeParameter.h"
#include "Process/MValueParameter.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace ProcessUi {

// Null both without a descriptor and when the descriptor has no range parameter, so callers need
// only this one test.
std::shared_ptr<NProcess::MRangeParameter> UiRangeParameter::parameter() const
{
    auto descriptor = getRangeParameterWidget();
    return descriptor ? descriptor->getRangeParameter() : nullptr;
}

bool UiRangeParameter::doUpdate(const MObject::Shared&)
{
    auto parameter = this->parameter();
    if (!parameter)
        return false;
    const bool enabled = parameter->getIsEnabledValue();
    getLabel()->setEnabled(enabled);
    const NCore::Point2D range = parameter->getValue(getContext());
    for (QWidget* old : {static_cast<QWidget*>(m_rangeContainer.data()),
                         static_cast<QWidget*>(m_fromBox.data()), static_cast<QWidget*>(m_toBox.data())})
        if (old)
            old->deleteLater();
    auto makeBox = [&](double value) {
        auto* box = new QDoubleSpinBox(this);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        // The limits come before the value because a spin box clamps what it is given. A new one
        // runs from 0 to 99.99, so -5 or 500 set first would be lost.
        box->setMinimum(parameter->getMinimum());
        box->setMaximum(parameter->getMaximum());
        box->setDecimals(parameter->getDecimalsValue());
        box->setSingleStep(parameter->getIncrementValue());
        box->setEnabled(enabled);
        box->setValue(value);
        // Connected once the value is in place and shared by both boxes: whichever entry ends, the
        // two ends are read and written together.
        connect(box, &QDoubleSpinBox::editingFinished, this,
                qOverload<>(&UiRangeParameter::updateParameterValue));
        return box;
    };
    m_fromBox = makeBox(range.x);
    connect(m_fromBox, &QDoubleSpinBox::valueChanged, this, &UiRangeParameter::updateFromValue);
    m_toBox = makeBox(range.y);
    connect(m_toBox, &QDoubleSpinBox::valueChanged, this, &UiRangeParameter::updateToValue);
    m_rangeContainer = new QWidget(this);
    m_rangeContainer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto* row = new QHBoxLayout(m_rangeContainer);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setSizeConstraint(QLayout::SetMinimumSize);
    auto* from = new QLabel(tr("From: "), m_rangeContainer);
    auto* to = new QLabel(tr("To: "), m_rangeContainer);
    from->setEnabled(enabled);
    to->setEnabled(enabled);
    row->addWidget(from);
    row->addWidget(m_fromBox);
    row->addWidget(to);
    row->addWidget(m_toBox);
    return true;
}

QWidget* UiRangeParameter::getSliderWidget()
{
    return m_rangeContainer;
}

NCore::Point2D UiRangeParameter::getParameterValue()
{
    auto parameter = this->parameter();
    return parameter ? parameter->getValue(getContext()) : NCore::Point2D();
}

// The limit is the upper end in the parameter, not the number in the other box. With (10, 20)
// stored, stepping up to 20 leaves the upper box alone, and 21 sets it to 21 too.
void UiRangeParameter::updateFromValue(double value)
{
    if (m_toBox && value > getParameterValue().y) {
        const QSignalBlocker blocker(m_toBox.data());
        m_toBox->setValue(value);
    }
}

// The mirror case compares with the stored lower end; an equal value moves nothing.
void UiRangeParameter::updateToValue(double value)
{
    if (m_fromBox && value < getParameterValue().x) {
        const QSignalBlocker blocker(m_fromBox.data());
        m_fromBox->setValue(value);
    }
}

void UiRangeParameter::updateParameterValue()
{
    if (!parameter() || !m_fromBox || !m_toBox)
        return;
    const NCore::Point2D shown{m_fromBox->value(), m_toBox->value()};
    // Leaving a box without a change also ends its entry, and this keeps that from becoming an
    // undo step.
    if (NProcess::ParameterValue::near(shown, getParameterValue()))
        return;
    inTransaction([&] { updateParameterValue(shown); });
}

void UiRangeParameter::updateParameterValue(const NCore::Point2D& value)
{
    auto parameter = this->parameter();
    if (!parameter)
        return;
    const QSignalBlocker from(m_fromBox.data());
    const QSignalBlocker to(m_toBox.data());
    // Both ends go in with a single call, so the parameter is not given a new lower end of 30
    // while its upper end is still 20.
    writeQuietly([&] { parameter->setValue(value, getContext()); });
}

bool UiRangeParameter::updateWidgetValue()
{
    auto parameter = this->parameter();
    if (!parameter)
        return true;
    const bool on = isEnabled() && parameter->getIsEnabledValue();
    const NCore::Point2D range = parameter->getValue(getContext());
    const std::pair<QDoubleSpinBox*, double> boxes[] = {{m_fromBox.data(), range.x},
                                                        {m_toBox.data(), range.y}};
    for (const auto& [box, value] : boxes) {
        // The boxes are null until doUpdate() has built them, and a refresh may come earlier.
        if (!box)
            continue;
        box->setEnabled(on);
        // Changed limits or decimals can alter the box's value by themselves. The block keeps that
        // from pushing the other end.
        const QSignalBlocker blocker(box);
        box->setMinimum(parameter->getMinimum());
        box->setMaximum(parameter->getMaximum());
        box->setDecimals(parameter->getDecimalsValue());
        box->setSingleStep(parameter->getIncrementValue());
        if (!(box->value() == value))
            box->setValue(value);
    }
    return true;
}

} // namespace ProcessUi
