/*
 * Builds a check box for a boolean parameter and keeps the two in step. doUpdate creates the box,
 * a user's click reaches the parameter through setValue, and updateWidgetValue copies the
 * parameter's state back without writing it.
 */
#include "ProcessUi/UiBooleanParameter.h"

#include "Process/MBooleanParameter.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace ProcessUi {

bool UiBooleanParameter::doUpdate(const MObject::Shared&)
{
    auto descriptor = getBooleanParameterWidget();
    auto parameter = descriptor ? descriptor->getBooleanParameter() : nullptr;
    if (!parameter)
        return false;
    const bool value = parameter->getValue(getContext());
    getLabel()->setEnabled(parameter->getIsEnabledValue());
    auto* box = qobject_cast<QHBoxLayout*>(layout());
    if (!box)
        box = new QHBoxLayout(this);
    // The old box lives on until control is back in the event loop, so a rebuild reached from its
    // own click does not destroy it mid-signal.
    if (m_checkBox)
        m_checkBox->deleteLater();
    m_checkBox = new QCheckBox(QString::fromStdString(parameter->getTextValue()), this);
    m_checkBox->setCheckable(true);
    m_checkBox->setEnabled(parameter->getIsEnabledValue());
    box->addWidget(m_checkBox);
    // clicked is emitted for user clicks but not for setChecked, so setting the initial value
    // below writes nothing back.
    connect(m_checkBox, &QCheckBox::clicked, this, &UiBooleanParameter::setValue);
    m_checkBox->setChecked(value);
    return true;
}

QWidget* UiBooleanParameter::getSliderWidget()
{
    return m_checkBox;
}

void UiBooleanParameter::setValue(bool value)
{
    auto descriptor = getBooleanParameterWidget();
    auto parameter = descriptor ? descriptor->getBooleanParameter() : nullptr;
    writeInTransaction([&] {
        if (parameter)
            parameter->setValue(value, getContext());
    });
}

bool UiBooleanParameter::updateWidgetValue()
{
    auto descriptor = getBooleanParameterWidget();
    auto parameter = descriptor ? descriptor->getBooleanParameter() : nullptr;
    // Without a parameter there is nothing to refresh, which counts as success here, while
    // doUpdate reports false.
    if (!parameter)
        return true;
    getLabel()->setEnabled(parameter->getIsEnabledValue());
    if (m_checkBox) {
        const QSignalBlocker blocker(m_checkBox.data());
        const bool value = parameter->getValue(getContext());
        if (m_checkBox->isChecked() != value)
            m_checkBox->setChecked(value);
        m_checkBox->setEnabled(parameter->getIsEnabledValue());
    }
    return true;
}

} // namespace ProcessUi
