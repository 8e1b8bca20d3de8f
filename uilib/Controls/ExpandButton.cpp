#include "Controls/ExpandButton.h"

#include "Controls/IconBundle.h"

ExpandButton::ExpandButton(QWidget* parent, bool expanded) : QPushButton(parent), m_expanded(expanded)
{
    showStateIcon();
    emit changedToggleState(m_expanded);
    setFlat(true);
    setToggleIcon(":/icons/icons/chevron-expand.png", ":/icons/icons/chevron.png");
}

void ExpandButton::setToggleIcon(const QString& collapsedImage, const QString& expandedImage)
{
    for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
        IconBundle::addPicture(m_collapsedIcon, collapsedImage, mode, QIcon::Off);
        IconBundle::addPicture(m_expandedIcon, expandedImage, mode, QIcon::Off);
    }
    showStateIcon();
    setFocusPolicy(Qt::NoFocus);
}

void ExpandButton::showStateIcon()
{
    setIcon(m_expanded ? m_expandedIcon : m_collapsedIcon);
}

void ExpandButton::mousePressEvent(QMouseEvent* event)
{
    m_expanded = !m_expanded;
    showStateIcon();
    emit changedToggleState(m_expanded);
    QPushButton::mousePressEvent(event);
}
