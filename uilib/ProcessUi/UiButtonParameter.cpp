/*
 * Shows a button parameter as a push button, rebuilt by doUpdate and enabled or disabled by
 * updateWidgetValue. A push sets the parameter to true directly, outside the transaction helpers,
 * and then announces it.
 */
#include "ProcessUi/UiButtonParameter.h"

#include "Process/MButtonParameter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>

namespace ProcessUi {

bool UiButtonParameter::doUpdate(const MObject::Shared&)
{
    auto descriptor = getButtonParameterWidget();
    auto parameter = descriptor ? descriptor->getButtonParameter() : nullptr;
    if (!parameter)
        return false;
    auto* box = qobject_cast<QHBoxLayout*>(layout());
    if (!box)
        box = new QHBoxLayout(this);
    // Deletion waits for the event loop, so a rebuild during the old button's own clicked signal
    // does not destroy it while it is still emitting.
    if (m_button)
        m_button->deleteLater();
    m_button = new QPushButton(QString::fromStdString(parameter->getTextValue()), this);
    // A push leaves the keyboard focus where it is, so an editor being typed in gets no focus-out
    // from it.
    m_button->setFocusPolicy(Qt::NoFocus);
    m_button->setEnabled(parameter->getIsEnabledValue());
    box->addWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, &UiButtonParameter::buttonPushed);
    return true;
}

QWidget* UiButtonParameter::getSliderWidget()
{
    return m_button;
}

void UiButtonParameter::buttonPushed()
{
    auto descriptor = getButtonParameterWidget();
    if (auto parameter = descriptor ? descriptor->getButtonParameter() : nullptr)
        parameter->setValue(true, getContext());
    emit parameterValueChanged();
}

bool UiButtonParameter::updateWidgetValue()
{
    auto descriptor = getButtonParameterWidget();
    auto parameter = descriptor ? descriptor->getButtonParameter() : nullptr;
    if (!parameter)
        return true;
    getLabel()->setEnabled(parameter->getIsEnabledValue());
    if (m_button) {
        const QSignalBlocker blocker(m_button.data());
        m_button->setEnabled(parameter->getIsEnabledValue());
    }
    return true;
}

} // namespace ProcessUi
