/*
 * Edits a text parameter as HTML in an embedded rich text editor. Each change in the text area
 * goes straight to the parameter through setValue, while m_startText keeps the text from which the
 * current edit began. When editing finishes, the start text, the stored text and the shown text
 * are handed over together for recording. A change made elsewhere arrives through
 * updateWidgetValue, which also moves the start text.
 */
#include "ProcessUi/UiRichTextParameter.h"

#include "Process/MTextParameter.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QToolBar>

namespace ProcessUi {

std::shared_ptr<NProcess::MTextParameter> UiRichTextParameter::parameter() const
{
    auto descriptor = getRichTextParameterWidget();
    return descriptor ? descriptor->getTextParameter() : nullptr;
}

bool UiRichTextParameter::doUpdate(const MObject::Shared&)
{
    auto parameter = this->parameter();
    if (!parameter)
        return false;
    const bool enabled = parameter->getIsEnabledValue();
    getLabel()->setEnabled(enabled);
    m_startText = parameter->getValue(getContext());
    auto* box = qobject_cast<QHBoxLayout*>(layout());
    if (!box)
        box = new QHBoxLayout(this);
    if (m_richTextEdit)
        m_richTextEdit->deleteLater();
    m_richTextEdit = new UiParameterTextEdit(this);
    m_richTextEdit->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_richTextEdit->setFocusPolicy(Qt::NoFocus);
    m_richTextEdit->getFileToolBar()->setVisible(false);
    m_richTextEdit->getEditToolBar()->setVisible(false);
    m_richTextEdit->setEnabled(enabled);
    m_textArea = m_richTextEdit->getTextEdit();
    m_textArea->setEnabled(enabled);
    // Filled before textChanged is connected, so loading the stored text is not written back as an
    // edit.
    m_textArea->setHtml(QString::fromStdString(m_startText));
    box->addWidget(m_richTextEdit);
    connect(m_textArea, &QTextEdit::textChanged, this, &UiRichTextParameter::setValue);
    connect(m_richTextEdit, &UiParameterTextEdit::editingStarted, this, &UiRichTextParameter::editingStarted);
    connect(m_richTextEdit, &UiParameterTextEdit::editingFinished, this,
            &UiRichTextParameter::updateParameterValue);
    return true;
}

QWidget* UiRichTextParameter::getContentWidget()
{
    return m_richTextEdit;
}

void UiRichTextParameter::setValue()
{
    auto parameter = this->parameter();
    if (!parameter || !m_textArea)
        return;
    const std::string html = m_textArea->toHtml().toStdString();
    writeLive([&] { parameter->setValue(html, getContext()); });
    // Settled after the write and with the same string, so the comparison with the start text
    // concerns what the parameter was just given.
    settleTextSpan(m_startText, html);
}

void UiRichTextParameter::editingStarted()
{
    // Read from the text area and not from the parameter: toHtml returns a whole document in Qt's
    // own markup, so a stored <b>a</b> would differ from it with nothing typed.
    if (m_textArea)
        m_startText = m_textArea->toHtml().toStdString();
}

void UiRichTextParameter::updateParameterValue()
{
    auto parameter = this->parameter();
    if (parameter && m_textArea)
        recordTextSpan(m_startText, parameter->getValue(getContext()), m_textArea->toHtml().toStdString());
}

bool UiRichTextParameter::updateWidgetValue()
{
    auto parameter = this->parameter();
    if (!parameter || !m_textArea)
        return true;
    const std::string value = parameter->getValue(getContext());
    if (m_textArea->toHtml().toStdString() != value) {
        // Without the blocker setHtml would emit textChanged, and setValue would write the text
        // back as a live edit.
        const QSignalBlocker blocker(m_textArea.data());
        m_textArea->setHtml(QString::fromStdString(value));
        m_textArea->setEnabled(parameter->getIsEnabledValue());
    }
    // A change from elsewhere (undo, redo, a preset) is where the next span starts from.
    m_startText = value;
    return true;
}

void UiRichTextParameter::finishEditSpan()
{
    // An edit span closed from outside takes the same path as one ended by the editor itself.
    updateParameterValue();
}

} // namespace ProcessUi
