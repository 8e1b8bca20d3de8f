/*
 * Builds a label and a slider side by side and sends each change of the slider's value to both the
 * outside and the label.
 */
#include "ImageUi/WImageFrameSlider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>

WImageFrameSlider::WImageFrameSlider(QWidget* parent) : QWidget(parent)
{
    auto* layout = new QHBoxLayout();
    setLayout(layout);
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setSingleStep(1);
    m_slider->setPageStep(1);
    m_slider->setTickPosition(QSlider::TicksBelow);
    m_label = new QLabel(this);
    layout->addWidget(m_label);
    layout->addWidget(m_slider);
    connect(m_slider, &QSlider::valueChanged, this, &WImageFrameSlider::frameChanged);
    // Connected second, so frameChanged goes out before the label is rewritten. A new maximum that
    // leaves the value alone fires neither; the label then needs a direct call of onFrameChanged.
    connect(m_slider, &QSlider::valueChanged, this, &WImageFrameSlider::onFrameChanged);
}

void WImageFrameSlider::onFrameChanged(int)
{
    m_label->setText(QStringLiteral("Frame: ") + QString::number(m_slider->value()) + QStringLiteral(" / ") +
                     QString::number(m_slider->maximum()) + QStringLiteral("   "));
}
