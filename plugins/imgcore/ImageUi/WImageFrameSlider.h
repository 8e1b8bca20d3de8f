#pragma once

#include <QWidget>

class QLabel;
class QSlider;

// The frame slider under the canvas: steps through the frames of the current document, counted from 1.
class WImageFrameSlider : public QWidget
{
    Q_OBJECT

public:
    explicit WImageFrameSlider(QWidget* parent);

    QSlider* getSlider() const { return m_slider; }
    QLabel* getLabel() const { return m_label; }

signals:
    void frameChanged(int theFrameIndex);

public slots:
    // Rewrites the label from the slider's value and maximum.
    void onFrameChanged(int theFrameIndex = 0);

private:
    QSlider* m_slider = nullptr;
    QLabel* m_label = nullptr;
};
