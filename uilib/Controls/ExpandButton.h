#pragma once

#include <QIcon>
#include <QPushButton>

// The flat button that opens and shuts a section. It toggles on the press of any mouse button, not on the
// click, and shows one icon while shut and another while open.
class ExpandButton : public QPushButton
{
    Q_OBJECT

public:
    ExpandButton(QWidget* parent, bool expanded);

    // Adds the pictures to the shut and the open icon; of two pictures of one size the later shows.
    void setToggleIcon(const QString& collapsedImage, const QString& expandedImage);
    bool isExpanded() const { return m_expanded; }

signals:
    void changedToggleState(bool expanded);

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void showStateIcon();

    QIcon m_collapsedIcon;
    QIcon m_expandedIcon;
    bool m_expanded = false;
};
