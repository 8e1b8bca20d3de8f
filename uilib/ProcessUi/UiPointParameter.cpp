/*
 * Edits a pair of numbers in two spin boxes, with optional toggles for the unit and for a fixed
 * proportion. While an entry is being typed only the boxes change: with the ratio flag on, each
 * box derives the other from the value still stored in the parameter. When the entry ends, both
 * numbers are written together in one transaction, in the unit the percentile flag names.
 * updateWidgetValue() carries the parameter's state back into the controls with their signals
 * blocked, and doUpdate() has to have built the boxes before it does anything.
 */
#include "ProcessUi/UiPointParameter.h"

#include "Controls/IconBundle.h"

#include "Process/MPointParameter.h"
#include "Process/MValueParameter.h"

#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

#include <cmath>

namespace ProcessUi {

std::shared_ptr<NProcess::MPointParameter> UiPointParameter::pointParameter() const
{
    return std::dynamic_pointer_cast<NProcess::MPointParameter>(getParameter());
}

// The checked state is set here, before the caller connects the toggled signal, so building a
// button writes nothing to the parameter. The icon's cache key holds both picture names, so two
// toggles share an icon only when both pictures match.
QPushButton* UiPointParameter::makeToggle(const QString& unchecked, const QString& checked, bool on,
                                          const QString& tip)
{
    auto parameter = pointParameter();
    auto* button = new QPushButton(this);
    button->setFocusPolicy(Qt::NoFocus);
    button->setCheckable(true);
    button->setEnabled(parameter && parameter->getIsEnabledValue());
    button->setIcon(
        IconBundle::cached(QStringLiteral("toggle:") + unchecked + QLatin1Char(',') + checked, [&] {
            QIcon icon;
            IconBundle::addPicture(icon, unchecked, QIcon::Normal, QIcon::Off);
            IconBundle::addPicture(icon, checked, QIcon::Normal, QIcon::On);
            return icon;
        }));
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    button->setFixedSize(20, 20);
    button->setChecked(on);
    button->setToolTip(tip);
    return button;
}

bool UiPointParameter::doUpdate(const MObject::Shared&)
{
    auto parameter = pointParameter();
    if (!parameter)
        return false;
    const bool enabled = parameter->getIsEnabledValue();
    getLabel()->setEnabled(enabled);
    const NCore::Point2D whole = parameter->getValue();
    const NCore::Point2D minimum = parameter->getMinimum();
    const NCore::Point2D maximum = parameter->getMaximum();
    // Deletion waits for the event loop, so a rebuild started from a signal of one of these
    // widgets does not destroy the sender under its own call.
    for (QWidget* old :
         {static_cast<QWidget*>(m_editorWidget.data()), static_cast<QWidget*>(m_firstBox.data()),
          static_cast<QWidget*>(m_secondBox.data()), static_cast<QWidget*>(m_ratioButton.data()),
          static_cast<QWidget*>(m_percentileButton.data())})
        if (old)
            old->deleteLater();
    auto makeBox = [&](double low, double high, double value) {
        auto* box = new QDoubleSpinBox(this);
        box->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
        box->setMinimum(low);
        box->setMaximum(high);
        // A spin box rounds to its decimals as a value is set, and it starts with two: 1.2345 set
        // before this line would stay 1.23 even with four decimals allowed afterwards.
        box->setDecimals(parameter->getDecimalsValue());
        box->setSingleStep(parameter->getIncrement());
        box->setValue(NProcess::ParameterValue::truncate(value));
        box->setEnabled(enabled);
        return box;
    };
    m_firstBox = makeBox(minimum.x, maximum.x, whole.x);
    connect(m_firstBox, &QDoubleSpinBox::valueChanged, this, &UiPointParameter::updateFirstComponent);
    connect(m_firstBox, &QDoubleSpinBox::editingFinished, this,
            qOverload<>(&UiPointParameter::updateParameterValue));
    m_secondBox = makeBox(minimum.y, maximum.y, whole.y);
    connect(m_secondBox, &QDoubleSpinBox::valueChanged, this, &UiPointParameter::updateSecondComponent);
    connect(m_secondBox, &QDoubleSpinBox::editingFinished, this,
            qOverload<>(&UiPointParameter::updateParameterValue));
    // The old buttons are only queued for deletion, so these pointers still reach them. Without
    // clearing, a parameter that no longer offers a toggle would get the dying button into its new
    // row.
    m_percentileButton = nullptr;
    m_ratioButton = nullptr;
    if (parameter->getUsePercentileValue()) {
        m_percentileButton = makeToggle(":/icons/image/unit-pixels.png", ":/icons/icons/edit-percent.png",
                                        parameter->getIsPercentileValue(), tr("Percentile"));
        connect(m_percentileButton, &QPushButton::toggled, this, &UiPointParameter::setIsPercentileValue);
    }
    if (parameter->getUseRatioValue()) {
        m_ratioButton = makeToggle(":/icons/icons/chain-unchain.png", ":/icons/icons/chain.png",
                                   parameter->getIsRatioValue(), tr("Preserve Aspect Ratio"));
        connect(m_ratioButton, &QPushButton::toggled, this, &UiPointParameter::setIsRatioValue);
    }
    m_editorWidget = new QWidget(this);
    m_editorWidget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    auto* row = new QHBoxLayout(m_editorWidget);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->setSizeConstraint(QLayout::SetMinimumSize);
    row->addWidget(m_firstBox);
    row->addWidget(m_secondBox);
    if (m_percentileButton)
        row->addWidget(m_percentileButton);
    if (m_ratioButton) {
        row->addWidget(m_ratioButton);
    } else if (keepsRatioPlace()) {
        auto* blank = new QWidget(m_editorWidget);
        // The same size as a button from makeToggle(), so the boxes get the same width with and
        // without the toggle.
        blank->setFixedSize(20, 20);
        row->addWidget(blank);
    }
    // The boxes show the exact stored value at once: a box left without a change would otherwise write
    // its whole number back when its entry ends.
    updateWidgetValue();
    return true;
}

QWidget* UiPointParameter::getSliderWidget()
{
    return m_editorWidget;
}

bool UiPointParameter::updateWidgetValue()
{
    auto parameter = pointParameter();
    if (!parameter || !m_firstBox || !m_secondBox)
        return true;
    const NCore::Point2D value = parameter->getValue(getContext());
    const bool enabled = parameter->getIsEnabledValue();
    getLabel()->setEnabled(enabled);
    // The controls need both the editor itself and the parameter to be enabled, while the label
    // follows the parameter alone.
    const bool on = isEnabled() && enabled;
    for (QWidget* control :
         {static_cast<QWidget*>(m_firstBox.data()), static_cast<QWidget*>(m_secondBox.data()),
          static_cast<QWidget*>(m_ratioButton.data()), static_cast<QWidget*>(m_percentileButton.data())})
        if (control)
            control->setEnabled(on);
    const NCore::Point2D minimum = parameter->getMinimum();
    const NCore::Point2D maximum = parameter->getMaximum();
    auto refresh = [&](QDoubleSpinBox* box, double low, double high, double shown) {
        // A narrower range can clamp the box and so change its value. Unblocked, that would run
        // the proportion code and move the other box during a mere refresh.
        const QSignalBlocker blocker(box);
        box->setMinimum(low);
        box->setMaximum(high);
        box->setDecimals(parameter->getDecimalsValue());
        box->setSingleStep(parameter->getIncrement());
        // Setting a value rewrites the box's text and would disturb an entry in progress, so an
        // equal value is not set again. The negated comparison also lets a NaN through to
        // setValue().
        if (!(box->value() == shown))
            box->setValue(shown);
    };
    refresh(m_firstBox, minimum.x, maximum.x, value.x);
    refresh(m_secondBox, minimum.y, maximum.y, value.y);
    if (m_percentileButton) {
        const QSignalBlocker blocker(m_percentileButton.data());
        m_percentileButton->setChecked(parameter->getIsPercentileValue());
    }
    if (m_ratioButton) {
        const QSignalBlocker blocker(m_ratioButton.data());
        m_ratioButton->setChecked(parameter->getIsRatioValue());
    }
    return true;
}

// The proportion is second over first, taken at float precision. Stored (200, 100) gives 0.5: a
// first value of 300 yields 150, and a second value of 150 yields 300. A ratio of 0 still serves
// the first box, whose partner stays 0, but the other direction would divide by it and is refused.
// Use the result only when true is returned, since a result that is not finite has already been
// put in it.
bool UiPointParameter::proportional(const NCore::Point2D& stored, bool fromFirst, double value, double& other)
{
    if (stored.x == 0)
        return false;
    const auto ratio = static_cast<double>(static_cast<float>(stored.y / stored.x));
    if (!std::isfinite(ratio) || (!fromFirst && ratio == 0))
        return false;
    other = fromFirst ? value * ratio : value / ratio;
    return std::isfinite(other);
}

// Nothing is written to the parameter here, so the proportion stays that of the value before the
// edit. With (200, 100) stored, typing 300 passes through 3, 30 and 300, and the second box
// follows with 1.5, 15 and 150.
void UiPointParameter::updateFirstComponent(double value)
{
    auto parameter = pointParameter();
    double other = 0;
    if (parameter && m_secondBox && parameter->getIsRatioValue() &&
        proportional(parameter->getValue(getContext()), true, value, other)) {
        // Unblocked, the second box would compute the first one back from its rounded number. With
        // (3, 1) stored and no decimals, 100 gives 33, which would turn the 100 just typed into
        // 99.
        const QSignalBlocker blocker(m_secondBox.data());
        m_secondBox->setValue(other);
    }
}

void UiPointParameter::updateSecondComponent(double value)
{
    auto parameter = pointParameter();
    double other = 0;
    // The same stored proportion is used in reverse: with (200, 100) stored, 50 in the second box
    // puts 100 in the first.
    if (parameter && m_firstBox && parameter->getIsRatioValue() &&
        proportional(parameter->getValue(getContext()), false, value, other)) {
        const QSignalBlocker blocker(m_firstBox.data());
        m_firstBox->setValue(other);
    }
}

NCore::Point2D UiPointParameter::getParameterValue()
{
    auto parameter = pointParameter();
    return parameter ? parameter->getValue(getContext()) : NCore::Point2D();
}

void UiPointParameter::updateParameterValue()
{
    auto parameter = pointParameter();
    if (!parameter || !m_firstBox || !m_secondBox)
        return;
    const NCore::Point2D shown{m_firstBox->value(), m_secondBox->value()};
    // A box also reports a finished entry when it merely loses the focus. Without this test,
    // tabbing through the boxes would open a transaction for a value that has not changed.
    if (NProcess::ParameterValue::near(shown, getParameterValue()))
        return;
    inTransaction([&] { updateParameterValue(shown); });
}

// Opens no transaction of its own: the overload without arguments wraps it in one, and another
// caller that wants an undo step has to do the same.
void UiPointParameter::updateParameterValue(const NCore::Point2D& value)
{
    auto parameter = pointParameter();
    if (!parameter)
        return;
    const QSignalBlocker firstBlocker(m_firstBox.data());
    const QSignalBlocker secondBlocker(m_secondBox.data());
    writeQuietly([&] {
        // The numbers are in the unit the boxes show, so the flag has to pick the setter: 50 means
        // 50 percent with it on and 50 absolute units with it off.
        if (parameter->getIsPercentileValue())
            parameter->setPercentileValue(value, getContext());
        else
            parameter->setAbsoluteValue(value, getContext());
    });
}

void UiPointParameter::setIsPercentileValue(bool on)
{
    auto parameter = pointParameter();
    auto descriptor = getAbstractParameterWidget();
    if (!parameter || !descriptor)
        return;
    // The unit changes how the value is shown, not the value: the editor refreshes itself, once.
    const QSignalBlocker blocker(descriptor.get());
    parameter->setNotifyAll(false);
    inTransaction([&] { (void)parameter->setIsPercentileValue(on); });
    // The boxes must change to the new unit before the next entry ends. If they still showed 100
    // absolute after a switch to percent, that number would be written as 100 percent.
    updateWidgetValue();
    parameter->setNotifyAll(true);
}

// Neither component changes, so the boxes need no refresh. The flag takes effect at the next
// change of a box, with the proportion the stored value has then.
void UiPointParameter::setIsRatioValue(bool on)
{
    auto parameter = pointParameter();
    auto descriptor = getAbstractParameterWidget();
    if (!parameter || !descriptor)
        return;
    parameter->setNotifyAll(false);
    {
        const QSignalBlocker blocker(descriptor.get());
        inTransaction([&] { (void)parameter->setIsRatioValue(on); });
    }
    parameter->setNotifyAll(true);
}

} // namespace ProcessUi
