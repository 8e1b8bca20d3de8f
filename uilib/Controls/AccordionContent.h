#pragma once

#include <QWidget>

class QVBoxLayout;

// The part of a section that its expand button shows and hides.
class AccordionContent : public QWidget
{
    Q_OBJECT

public:
    explicit AccordionContent(QWidget* parent = nullptr);

    QVBoxLayout* columnLayout() const { return m_layout; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_layout = nullptr;
};
