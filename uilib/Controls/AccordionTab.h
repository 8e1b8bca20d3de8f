#pragma once

#include <QWidget>

class QHBoxLayout;

// The header row of a section. A press is passed on (so that the accordion below sees it, to start a
// drag); the release that follows, wherever it happens, reports a left or a right click.
class AccordionTab : public QWidget
{
    Q_OBJECT

public:
    explicit AccordionTab(QWidget* parent = nullptr);

    QHBoxLayout* rowLayout() const { return m_layout; }

signals:
    void leftClicked(QMouseEvent* event);
    void rightClicked(QMouseEvent* event);

private slots:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QHBoxLayout* m_layout = nullptr;
    bool m_pressed = false;
};
