/*
 * Shows a path as an editable line beside a chooser button and writes changes through the hooks a
 * derived editor supplies. A keystroke reaches updateParameterValue() first, which writes the text
 * as an undo step and leaves it in m_stepText, so the change report that follows in setValue()
 * does not write it again. A chosen path goes through browse(), which fills the line edit before
 * the write because the step reads its text from there. Values coming from the parameter are shown
 * by updateWidgetValue() with the edit's signals blocked, so showing them writes nothing.
 */
#include "ProcessUi/UiPathParameter.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>

namespace ProcessUi {

bool UiPathParameter::doUpdate(const MObject::Shared&)
{
    if (!hasPathParameter())
        return false;
    const QString value = QString::fromStdString(readPath());
    const bool enabled = readEnabled();
    const bool follow = controlsFollowEnabled();
    getLabel()->setEnabled(enabled);
    auto* box = qobject_cast<QHBoxLayout*>(layout());
    if (!box)
        box = new QHBoxLayout(this);
    if (m_pathEdit)
        m_pathEdit->deleteLater();
    m_pathEdit = new QLineEdit(value, this);
    if (follow)
        m_pathEdit->setEnabled(enabled);
    box->addWidget(m_pathEdit, 0);
    if (m_browseButton)
        m_browseButton->deleteLater();
    m_browseButton = new QPushButton(QStringLiteral("..."), this);
    if (follow)
        m_browseButton->setEnabled(enabled);
    box->addWidget(m_browseButton, 0);
    connect(m_pathEdit, &QLineEdit::textChanged, this, &UiPathParameter::setValue);
    connect(m_pathEdit, &QLineEdit::textEdited, this, &UiPathParameter::updateParameterValue);
    connect(m_browseButton, &QPushButton::clicked, this, &UiPathParameter::browse);
    return true;
}

QWidget* UiPathParameter::getSliderWidget()
{
    return m_pathEdit;
}

QWidget* UiPathParameter::getValueWidget()
{
    return m_browseButton;
}

void UiPathParameter::setValue(const QString& text)
{
    // A keystroke's text is written by its own step, just before the line edit tells of the change.
    if (m_stepText && *m_stepText == text) {
        m_stepText.reset();
        return;
    }
    writeQuietly([&] {
        if (hasPathParameter())
            writePath(text.toStdString());
    });
}

void UiPathParameter::updateParameterValue(const QString&)
{
    if (!hasPathParameter() || !m_pathEdit)
        return;
    const QString path = m_pathEdit->text();
    // A chosen path can still be held here, since no change report follows it. Pick /a, undo to an
    // empty path and paste /a: without this reset setValue() would take the paste as already
    // written and skip it.
    m_stepText.reset();
    inTransaction([&] { setValue(path); });
    m_stepText = path;
}

void UiPathParameter::browse()
{
    if (!hasPathParameter() || !m_pathEdit)
        return;
    const QString chosen = choosePath();
    // The edit is tested again because a rebuild while the chooser is open would have deleted it.
    if (chosen.isEmpty() || !m_pathEdit)
        return;
    const QString path = QDir::toNativeSeparators(chosen);
    {
        const QSignalBlocker blocker(m_pathEdit.data());
        m_pathEdit->setText(path);
    }
    writeChosenPath(path);
}

bool UiPathParameter::updateWidgetValue()
{
    if (!hasPathParameter())
        return true;
    const bool enabled = readEnabled();
    getLabel()->setEnabled(enabled);
    if (controlsFollowEnabled()) {
        if (m_browseButton)
            m_browseButton->setEnabled(enabled);
        if (m_pathEdit)
            m_pathEdit->setEnabled(enabled);
    }
    if (m_pathEdit) {
        const QString value = QString::fromStdString(readPath());
        // Setting a text moves the cursor to the end and drops the selection, so an equal text is
        // left alone.
        if (m_pathEdit->text() != value) {
            const QSignalBlocker blocker(m_pathEdit.data());
            m_pathEdit->setText(value);
        }
    }
    return true;
}

} // namespace ProcessUi
