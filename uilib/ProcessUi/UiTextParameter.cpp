#include "ProcessUi/UiTextParameter.h"

#include "Process/MTextParameter.h"
#include "ProcessUi/FocusSpan.h"

#include <QFontMetrics>
#include <QHBoxLayout>
#include <QSignalBlocker>

namespace ProcessUi {

std::shared_ptr<NProcess::MTextParameter> UiTextParameter::parameter() const
{
    auto descriptor = getTextParameterWidget();
    return descriptor ? descriptor->getTextParameter() : nullptr;
}

bool UiTextParameter::doUpdate(const MObject::Shared&)
{
    auto parameter = this->parameter();
    if (!parameter)
        return false;
    m_startText = parameter->getValue(getContext());
    auto* box = qobject_cast<QHBoxLayout*>(layout());
    if (!box)
        box = new QHBoxLayout(this);
    if (m_textEdit)
        m_textEdit->deleteLater();
    m_textEdit = new QTextEdit(this);
    m_textEdit->setFixedHeight(QFontMetrics(m_textEdit->font()).lineSpacing() * 10);
    m_textEdit->setEnabled(isEnabled() && parameter->getIsEnabledValue());
    m_textEdit->setPlainText(QString::fromStdString(m_startText));
    box->addWidget(m_textEdit);
    connect(m_textEdit, &QTextEdit::textChanged, this, &UiTextParameter::setValue);
    auto* span = new FocusSpan(m_textEdit);
    connect(span, &FocusSpan::started, this, &UiTextParameter::editingStarted);
    connect(span, &FocusSpan::finished, this, &UiTextParameter::updateParameterValue);
    return true;
}

QWidget* UiTextParameter::getSliderWidget()
{
    return m_textEdit;
}

void UiTextParameter::setValue()
{
    auto parameter = this->parameter();
    if (!parameter || !m_textEdit)
        return;
    const std::string text = m_textEdit->toPlainText().toStdString();
    writeLive([&] { parameter->setValue(text, getContext()); });
    settleTextSpan(m_startText, text);
}

void UiTextParameter::editingStarted()
{
    if (m_textEdit)
        m_startText = m_textEdit->toPlainText().toStdString();
}

void UiTextParameter::updateParameterValue()
{
    auto parameter = this->parameter();
    if (parameter && m_textEdit)
        recordTextSpan(m_startText, parameter->getValue(getContext()),
                       m_textEdit->toPlainText().toStdString());
}

bool UiTextParameter::updateWidgetValue()
{
    auto parameter = this->parameter();
    if (!parameter || !m_textEdit)
        return true;
    m_textEdit->setEnabled(isEnabled() && parameter->getIsEnabledValue());
    const std::string value = parameter->getValue(getContext());
    // A change from elsewhere (undo, redo, a preset) is where the next span starts from.
    m_startText = value;
    if (m_textEdit->toPlainText().toStdString() != value) {
        const QSignalBlocker blocker(m_textEdit.data());
        m_textEdit->setPlainText(QString::fromStdString(value));
    }
    return true;
}

void UiTextParameter::finishEditSpan()
{
    updateParameterValue();
}

} // namespace ProcessUi
