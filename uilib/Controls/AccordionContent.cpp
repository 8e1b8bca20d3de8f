/*
 * A plain widget whose column layout has no margins or gaps and which paints itself through
 * StyledPainter.
 */
#include "Controls/AccordionContent.h"

#include "Controls/StyledPainter.h"

#include <QVBoxLayout>

AccordionContent::AccordionContent(QWidget* parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void AccordionContent::paintEvent(QPaintEvent*)
{
    StyledPainter::paint(this);
}
