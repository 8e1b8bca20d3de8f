#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSlider>

// A slider from 0 to 255 that chooses the brightness (HSV value) of a colour whose hue and saturation, the
// main colour, are set from outside. It paints its groove as a gradient from black to the main colour and
// a plain frame as its handle; the style sheet it sets on itself only fixes the geometry it paints in.
class ColorSlider : public QSlider
{
    Q_OBJECT
    Q_PROPERTY(QColor color READ getColor WRITE setColor)

public:
    explicit ColorSlider(QWidget* parent = nullptr);

    // The main colour's hue and saturation at the slider's brightness, opaque.
    QColor getColor() const;
    // The gradient as last painted; for a look at what the groove shows.
    const QImage& gradient() const { return m_gradient; }

public slots:
    // Takes hue and saturation of the colour; the slider stays where it is. Emits nothing.
    void setMainColor(const QColor& theColor);
    // Takes the colour, and its brightness as the slider's value. Emits nothing.
    void setColor(const QColor& theColor);

signals:
    // Every move of the slider, never the two setters.
    void colorChanged(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private slots:
    void colorSliderChanged(int theValue);

private:
    QRect styleRect(int subControl) const;
    void updateRects();
    void renderGradient();

    QImage m_gradient;
    QRect m_grooveRect;
    QRect m_handleRect;
    QColor m_color = QColor("#000000");
};
