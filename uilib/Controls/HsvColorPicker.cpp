/*
 * Joins a colour wheel and a slider into one colour picker. The two child widgets hold the colour
 * between them, and getColor() puts it together anew at each call. A change on the wheel goes to
 * the slider first and is then reported, while a change on the slider is reported straight away
 * and leaves the wheel as it is.
 */
#include "Controls/HsvColorPicker.h"

#include "Controls/ColorSlider.h"
#include "Controls/HSRadialColorPicker.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

class HsvColorPickerRecord : public UiClassPrivate
{
public:
    HSRadialColorPicker* wheel = nullptr;
    ColorSlider* slider = nullptr;
};

} // namespace

HsvColorPicker::HsvColorPicker(QWidget* parent)
    : QWidget(parent), UiClass(std::make_unique<HsvColorPickerRecord>())
{
    auto* d = recordAs<HsvColorPickerRecord>();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->setSizeConstraint(QLayout::SetMinimumSize);
    auto* row = new QHBoxLayout();
    row->setSpacing(5);
    column->addLayout(row);
    d->wheel = new HSRadialColorPicker(this);
    d->slider = new ColorSlider(this);
    d->slider->setOrientation(Qt::Vertical);
    row->addWidget(d->wheel, 0, Qt::AlignLeft);
    row->addWidget(d->slider, 0, Qt::AlignLeft);
    connect(d->wheel, &HSRadialColorPicker::colorChanged, this, &HsvColorPicker::hueSaturationColorChanged);
    connect(d->wheel, &HSRadialColorPicker::editingStarted, this, &HsvColorPicker::editingStarted);
    connect(d->wheel, &HSRadialColorPicker::editingFinished, this, &HsvColorPicker::editingFinished);
    connect(d->slider, &ColorSlider::colorChanged, this, &HsvColorPicker::valueColorChanged);
}

HSRadialColorPicker* HsvColorPicker::wheel() const
{
    return recordAs<HsvColorPickerRecord>()->wheel;
}

ColorSlider* HsvColorPicker::valueSlider() const
{
    return recordAs<HsvColorPickerRecord>()->slider;
}

QColor HsvColorPicker::getColor() const
{
    const QColor hueSaturation = wheel()->getColor();
    const QColor value = valueSlider()->getColor();
    // The brightness of the wheel's colour is dropped, as are the slider's hue and saturation.
    // Alpha is fixed at 1.0, so a half-transparent colour given to setColor comes back opaque.
    return QColor::fromHsvF(hueSaturation.hsvHueF(), hueSaturation.hsvSaturationF(), value.valueF(), 1.0);
}

void HsvColorPicker::setColor(const QColor& color)
{
    // The wheel emits nothing here, so hueSaturationColorChanged does not run and the slider has
    // to be given the colour directly.
    wheel()->setColor(color);
    valueSlider()->setColor(color);
}

void HsvColorPicker::hueSaturationColorChanged(const QColor& color)
{
    // The slider is updated before the signal goes out, so that a receiver finds both widgets in
    // step.
    valueSlider()->setMainColor(color);
    emit colorChanged(getColor());
}

void HsvColorPicker::valueColorChanged(const QColor&)
{
    emit colorChanged(getColor());
}
