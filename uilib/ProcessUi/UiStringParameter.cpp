#include "ProcessUi/UiStringParameter.h"

#include "Process/MStringParameter.h"
#include "ProcessUi/UiParameterLineEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace ProcessUi {

std::shared_ptr<NProcess::MStringParameter> UiStringParameter::parameter() const
{
    auto descriptor = getStringParameterWidget();
    return descriptor ? descriptor->getStringParameter() : nullptr;
}

bool UiStringParameter::doUpdate(const MObject::Shared&)
{
    auto parameter = this->parameter();
    if (!parameter)
        return false;
    getLabel()->setEnabled(parameter->getIsEnabledValue());
    m_editStartText = parameter->getValue(getContext());
    auto* box = qobject_cast<QHBoxLayout*>(layout());
    if (!box)
        box = new QHBoxLayout(this);
    if (m_lineEdit)
        m_lineEdit->deleteLater();
    m_lineEdit = new UiParameterLineEdit(this);
    m_lineEdit->setText(QString::fromStdString(m_editStartText));
    m_lineEdit->setEnabled(isEnabled() && parameter->getIsEnabledValue());
    box->addWidget(m_lineEdit);
    connect(m_lineEdit, &QLineEdit::textChanged, this, &UiStringParameter::setValue);
    connect(m_lineEdit, &UiParameterLineEdit::editingStarted, this, &UiStringParameter::editingStarted);
    connect(m_lineEdit, &QLineEdit::editingFinished, this, &UiStringParameter::updateParameterValue);
    return true;
}

QWidget* UiStringParameter::getSliderWidget()
{
    return m_lineEdit;
}

void UiStringParameter::setValue(const QString& text)
{
    auto parameter = this->parameter();
    writeLive([&] {
        if (parameter)
            parameter->setValue(text.toStdString(), getContext());
    });
    settleTextSpan(m_editStartText, text.toStdString());
}

void UiStringParameter::editingStarted()
{
    if (m_lineEdit)
        m_editStartText = m_lineEdit->text().toStdString();
}

void UiStringParameter::updateParameterValue()
{
    auto parameter = this->parameter();
    if (parameter && m_lineEdit)
        recordTextSpan(m_editStartText, parameter->getValue(getContext()), m_lineEdit->text().toStdString());
}

bool UiStringParameter::updateWidgetValue()
{
    auto parameter = this->parameter();
    if (!parameter)
        return true;
    const bool enabled = parameter->getIsEnabledValue();
    getLabel()->setEnabled(enabled);
    if (m_lineEdit) {
        m_lineEdit->setEnabled(isEnabled() && enabled);
        const std::string value = parameter->getValue(getContext());
        // A change from elsewhere (undo, redo, a preset) is where the next span starts from.
        m_editStartText = value;
        // Only a text from elsewhere is set, so that the cursor stays where the user is typing.
        if (m_lineEdit->text().toStdString() != value) {
            const QSignalBlocker blocker(m_lineEdit.data());
            m_lineEdit->setText(QString::fromStdString(value));
        }
    }
    return true;
}

void UiStringParameter::finishEditSpan()
{
    updateParameterValue();
}

} // namespace ProcessUi
