/*
 * Turns a press and its release on the header row into leftClicked or rightClicked, with m_pressed
 * carrying the press over to the release.
 */
#include "Controls/AccordionTab.h"

#include "Controls/StyledPainter.h"

#include <QHBoxLayout>
#include <QMouseEvent>

AccordionTab::AccordionTab(QWidget* parent) : QWidget(parent), m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void AccordionTab::mousePressEvent(QMouseEvent* event)
{
    m_pressed = true;
    QWidget::mousePressEvent(event);
}

void AccordionTab::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_pressed) {
        // The button of the release decides; a middle button emits nothing but still clears the
        // flag.
        if (event->button() == Qt::RightButton)
            emit rightClicked(event);
        else if (event->button() == Qt::LeftButton)
            emit leftClicked(event);
        m_pressed = false;
    }
    QWidget::mouseReleaseEvent(event);
}

void AccordionTab::paintEvent(QPaintEvent*)
{
    StyledPainter::paint(this);
}
