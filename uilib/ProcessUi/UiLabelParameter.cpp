/*
 * Shows a parameter's string in a QLabel that doUpdate creates and updateWidgetValue refreshes.
 * Text flows one way, from the parameter to the label; nothing here writes to the model.
 */
#include "ProcessUi/UiLabelParameter.h"

#include "Process/MLabelParameter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace ProcessUi {

bool UiLabelParameter::doUpdate(const MObject::Shared&)
{
    auto descriptor = getLabelParameterWidget();
    auto parameter = descriptor ? descriptor->getLabelParameter() : nullptr;
    if (!parameter)
        return false;
    const bool enabled = parameter->getIsEnabledValue();
    getLabel()->setEnabled(enabled);
    const QString text = QString::fromStdString(parameter->getValue(getContext()));
    auto* box = qobject_cast<QHBoxLayout*>(layout());
    if (!box)
        box = new QHBoxLayout(this);
    // The old label is deleted later, from the event loop, while m_valueLabel moves on to the new
    // one at once.
    if (m_valueLabel)
        m_valueLabel->deleteLater();
    m_valueLabel = new QLabel(text, this);
    m_valueLabel->setEnabled(isEnabled() && enabled);
    box->addWidget(m_valueLabel);
    return true;
}

QWidget* UiLabelParameter::getSliderWidget()
{
    return m_valueLabel;
}

bool UiLabelParameter::updateWidgetValue()
{
    auto descriptor = getLabelParameterWidget();
    auto parameter = descriptor ? descriptor->getLabelParameter() : nullptr;
    // A missing parameter or label leaves nothing to refresh and still counts as success.
    if (!parameter || !m_valueLabel)
        return true;
    m_valueLabel->setEnabled(isEnabled() && parameter->getIsEnabledValue());
    const QString text = QString::fromStdString(parameter->getValue(getContext()));
    // Unchanged text is not set again, which spares the label needless layout and paint work.
    if (text != m_valueLabel->text()) {
        const QSignalBlocker blocker(m_valueLabel.data());
        m_valueLabel->setText(text);
    }
    return true;
}

} // namespace ProcessUi
