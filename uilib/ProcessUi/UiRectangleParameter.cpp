/*
 * Shows and edits a rectangle value in four spin boxes that act together as one control. doUpdate
 * builds the boxes from the parameter's value and bounds. When an entry ends in one of them, the
 * slot without arguments compares what all four show with the stored value and passes a differing
 * rectangle on inside a transaction. updateWidgetValue carries changes the other way, from the
 * parameter into the existing boxes, with their signals blocked.
 */
#include "ProcessUi/UiRectangleParameter.h"

#include "Process/MRectangleParameter.h"
#include "Process/MValueParameter.h"

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QLabel>
#include <QSignalBlocker>

#include <array>
#include <cmath>

namespace ProcessUi {

namespace {

// The component of each box, in the order left, right, top, bottom.
std::array<double, 4> rectangleComponents(const NCore::Rectangle& rect)
{
    // The right box stands for the width and the bottom box for the height, not for edge
    // coordinates: x 10, y 20, width 100, height 50 gives 10, 100, 20, 50.
    return {rect.x, rect.width, rect.y, rect.height};
}

} // namespace

std::shared_ptr<NProcess::MRectangleParameter> UiRectangleParameter::parameter() const
{
    auto descriptor = getRectangleParameterWidget();
    return descriptor ? descriptor->getRectangleParameter() : nullptr;
}

QList<QDoubleSpinBox*> UiRectangleParameter::boxes() const
{
    // The order has to match rectangleComponents, because updateWidgetValue pairs the two by
    // index. A box that is already destroyed appears as null.
    return {m_leftBox.data(), m_rightBox.data(), m_topBox.data(), m_bottomBox.data()};
}

bool UiRectangleParameter::doUpdate(const MObject::Shared&)
{
    auto parameter = this->parameter();
    if (!parameter)
        return false;
    const bool enabled = parameter->getIsEnabledValue();
    getLabel()->setEnabled(enabled);
    const auto value = rectangleComponents(parameter->getValue(getContext()));
    const auto minimum = rectangleComponents(parameter->getMinimumValue());
    const auto maximum = rectangleComponents(parameter->getMaximumValue());
    if (m_rectangleContainer)
        m_rectangleContainer->deleteLater();
    // Deletion waits for the event loop, so a rebuild reached from a signal of an old box does not
    // destroy the sender while it is still running.
    for (QDoubleSpinBox* old : boxes())
        if (old)
            old->deleteLater();
    // Same order as rectangleComponents, so index i picks both the member and its component.
    QPointer<QDoubleSpinBox>* fields[] = {&m_leftBox, &m_rightBox, &m_topBox, &m_bottomBox};
    for (std::size_t i = 0; i < 4; ++i) {
        auto* box = new QDoubleSpinBox(this);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        box->setMinimum(minimum[i]);
        box->setMaximum(maximum[i]);
        box->setDecimals(parameter->getDecimalsValue());
        box->setSingleStep(parameter->getIncrementValue());
        box->setEnabled(enabled);
        box->setValue(value[i]);
        // Enter or the loss of focus emits this signal, setValue does not, so filling the boxes
        // writes nothing. The slot has two forms, hence qOverload.
        connect(box, &QDoubleSpinBox::editingFinished, this,
                qOverload<>(&UiRectangleParameter::updateParameterValue));
        *fields[i] = box;
    }
    m_rectangleContainer = new QWidget(this);
    auto* grid = new QGridLayout(m_rectangleContainer);
    grid->setSpacing(0);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSizeConstraint(QLayout::SetMinimumSize);
    grid->addWidget(new QLabel(tr("Left: "), m_rectangleContainer), 0, 0);
    // Adding a box to the grid makes it a child of the container, although it was created with
    // this widget as parent.
    grid->addWidget(m_leftBox, 0, 1);
    grid->addWidget(new QLabel(tr(" Right: "), m_rectangleContainer), 0, 2);
    grid->addWidget(m_rightBox, 0, 3);
    grid->addWidget(new QLabel(tr("Top: "), m_rectangleContainer), 1, 0);
    grid->addWidget(m_topBox, 1, 1);
    grid->addWidget(new QLabel(tr(" Bottom: "), m_rectangleContainer), 1, 2);
    grid->addWidget(m_bottomBox, 1, 3);
    return true;
}

QWidget* UiRectangleParameter::getSliderWidget()
{
    return m_rectangleContainer;
}

NCore::Rectangle UiRectangleParameter::getParameterValue()
{
    auto parameter = this->parameter();
    return parameter ? parameter->getValue(getContext()) : NCore::Rectangle();
}

void UiRectangleParameter::updateParameterValue()
{
    if (!parameter() || !m_leftBox || !m_topBox || !m_rightBox || !m_bottomBox)
        return;
    // The initialiser runs left, top, right, bottom, unlike the order of boxes().
    const NCore::Rectangle shown{m_leftBox->value(), m_topBox->value(), m_rightBox->value(),
                                 m_bottomBox->value()};
    // Leaving an untouched box also ends an entry; returning here keeps that from opening a
    // transaction.
    if (NProcess::ParameterValue::near(shown, getParameterValue()))
        return;
    inTransaction([&] { updateParameterValue(shown); });
}

void UiRectangleParameter::updateParameterValue(const NCore::Rectangle& value)
{
    auto parameter = this->parameter();
    if (!parameter)
        return;
    // The blockers last until the function returns, so a box that is refreshed during the write
    // emits nothing. A null box is accepted.
    const QSignalBlocker left(m_leftBox.data());
    const QSignalBlocker top(m_topBox.data());
    const QSignalBlocker right(m_rightBox.data());
    const QSignalBlocker bottom(m_bottomBox.data());
    writeQuietly([&] { parameter->setValue(value, getContext()); });
}

bool UiRectangleParameter::updateWidgetValue()
{
    auto parameter = this->parameter();
    if (!parameter)
        return true;
    const bool on = isEnabled() && parameter->getIsEnabledValue();
    const auto value = rectangleComponents(parameter->getValue(getContext()));
    const auto minimum = rectangleComponents(parameter->getMinimumValue());
    const auto maximum = rectangleComponents(parameter->getMaximumValue());
    const QList<QDoubleSpinBox*> list = boxes();
    for (int i = 0; i < list.size(); ++i) {
        QDoubleSpinBox* box = list[i];
        if (!box)
            continue;
        box->setEnabled(on);
        // A new range can move the value by itself: a box at 80 given a maximum of 50 drops to 50.
        // The parameter's value is therefore set after the range, and no signal gets out in
        // between.
        const QSignalBlocker blocker(box);
        const auto c = static_cast<std::size_t>(i);
        box->setMinimum(minimum[c]);
        box->setMaximum(maximum[c]);
        box->setDecimals(parameter->getDecimalsValue());
        box->setSingleStep(parameter->getIncrementValue());
        if (!(box->value() == value[c]))
            box->setValue(value[c]);
    }
    return true;
}

} // namespace ProcessUi
