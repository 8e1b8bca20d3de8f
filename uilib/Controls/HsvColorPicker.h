#pragma once

#include "Controls/UiClass.h"

#include <QColor>
#include <QWidget>

class ColorSlider;
class HSRadialColorPicker;

// A hue-saturation wheel beside a vertical brightness slider. The colour is the wheel's hue and saturation
// at the slider's brightness, opaque. Only the wheel reports the start and the end of an edit.
class HsvColorPicker : public QWidget, public UiClass
{
    Q_OBJECT

public:
    explicit HsvColorPicker(QWidget* parent = nullptr);

    QColor getColor() const;
    HSRadialColorPicker* wheel() const;
    ColorSlider* valueSlider() const;

signals:
    void colorChanged(const QColor& color);
    void editingStarted();
    void editingFinished();

public slots:
    void setColor(const QColor& color);
    void hueSaturationColorChanged(const QColor& color);
    void valueColorChanged(const QColor& color);
};
