/*
 * Fills a style option from the widget and has its style draw PE_Widget, from within paintEvent.
 */
#include "Controls/StyledPainter.h"

#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QWidget>

void StyledPainter::paint(QWidget* widget)
{
    QStyleOption option;
    option.initFrom(widget);
    QPainter painter(widget);
    widget->style()->drawPrimitive(QStyle::PE_Widget, &option, &painter, widget);
}
