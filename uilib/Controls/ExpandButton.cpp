/*
 * Keeps the open or shut state in m_expanded and flips it in mousePressEvent, which then updates
 * the icon and tells listeners. The icons come from a cache shared by the buttons.
 */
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
    // Every panel has one: its icons are read once for all of them.
    const auto both = [](const QString& image) {
        return IconBundle::cached(QStringLiteral("both modes:") + image, [&image] {
            QIcon icon;
            // Disabled gets the same picture, so that Qt does not derive a greyed one.
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled})
                IconBundle::addPicture(icon, image, mode, QIcon::Off);
            return icon;
        });
    };
    m_collapsedIcon = both(collapsedImage);
    m_expandedIcon = both(expandedImage);
    showStateIcon();
    setFocusPolicy(Qt::NoFocus);
}

void ExpandButton::showStateIcon()
{
    setIcon(m_expanded ? m_expandedIcon : m_collapsedIcon);
}

void ExpandButton::mousePressEvent(QMouseEvent* event)
{
    // Flipped before the signal, so that a slot calling isExpanded() gets the new state.
    m_expanded = !m_expanded;
    showStateIcon();
    emit changedToggleState(m_expanded);
    QPushButton::mousePressEvent(event);
}
