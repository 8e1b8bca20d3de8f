/*
 * Reads the field's text as a colour and writes a colour back as text, both through ColorText.
 * Either way ends in setRefusal, which keeps the reason, the tool tip and the text's colour in
 * step, so a good read or a shown colour clears an earlier mark.
 */
#include "ProcessUi/UiColorLineEdit.h"

#include "ProcessUi/ColorText.h"

#include <QPalette>
#include <QSignalBlocker>
#include <QToolTip>

namespace ProcessUi {

bool UiColorLineEdit::readColor(NCore::RGBColor& color)
{
    QString reason;
    const bool read = ColorText::read(text(), color, &reason);
    setRefusal(read ? QString() : reason);
    return read;
}

void UiColorLineEdit::showColor(const NCore::RGBColor& color)
{
    {
        // Blocked so that textChanged does not report a text set here as typing.
        const QSignalBlocker blocker(this);
        setText(ColorText::format(color));
    }
    setRefusal(QString());
}

void UiColorLineEdit::setRefusal(const QString& reason)
{
    if (reason == m_refusal)
        return;
    m_refusal = reason;
    setToolTip(reason);
    QPalette colours = palette();
    colours.setColor(QPalette::Text, reason.isEmpty() ? QPalette().color(QPalette::Text) : QColor(200, 0, 0));
    setPalette(colours);
    if (reason.isEmpty())
        QToolTip::hideText();
    else if (isVisible())
        QToolTip::showText(mapToGlobal(QPoint(0, height())), reason, this);
}

} // namespace ProcessUi
