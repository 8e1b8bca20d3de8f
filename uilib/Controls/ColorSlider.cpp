/*
 * Draws a brightness slider by hand on top of QSlider's range, mouse handling and geometry.
 * m_color supplies hue and saturation, value() the brightness, and getColor joins the two. A move
 * of the slider goes through valueChanged to colorSliderChanged, which emits colorChanged.
 * Painting first takes the groove and handle rectangles from the style, then builds the gradient
 * image to the groove's size, so updateRects has to run before renderGradient.
 */
#include "Controls/ColorSlider.h"

#include <QPainter>
#include <QSignalBlocker>
#include <QStyle>
#include <QStyleOptionSlider>

namespace {

const char* const SliderStyleSheet =
    "QSlider:horizontal {height: 20px;}"
    "QSlider::groove:horizontal {border: 1px solid #999999;height: 18px;margin: 2px 0;}"
    "QSlider::handle:horizontal {background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #b4b4b4, stop:1 "
    "#8f8f8f);border: 1px solid #5c5c5c;width: 13px;margin: -1px 0;border-radius: 3px;}"
    "QSlider:vertical {width: 20px;}"
    "QSlider::groove:vertical {border: 1px solid #999999;width: 18px;}"
    "QSlider::handle:vertical {background: qlineargradient(x1:0, y1:0, x2:1, y2:1, stop:0 #b4b4b4, stop:1 "
    "#8f8f8f);border: 1px solid #5c5c5c;height: 13px;border-radius: 3px;}";

} // namespace

ColorSlider::ColorSlider(QWidget* parent) : QSlider(parent)
{
    setOrientation(Qt::Horizontal);
    setMinimum(0);
    setMaximum(255);
    setSingleStep(1);
    setPageStep(1);
    setTickPosition(QSlider::NoTicks);
    setStyleSheet(SliderStyleSheet);
    // setColor relies on this being the one path to colorChanged: blocking valueChanged keeps the
    // setter silent.
    connect(this, &QSlider::valueChanged, this, &ColorSlider::colorSliderChanged);
}

QColor ColorSlider::getColor() const
{
    return QColor::fromHsvF(m_color.hsvHueF(), m_color.hsvSaturationF(), value() / 255.0, 1.0);
}

void ColorSlider::setMainColor(const QColor& theColor)
{
    // The brightness stored here is 0 because getColor and renderGradient read just hue and
    // saturation from m_color.
    m_color = QColor::fromHsvF(theColor.hsvHueF(), theColor.hsvSaturationF(), 0.0, 1.0);
    update();
}

void ColorSlider::setColor(const QColor& theColor)
{
    m_color = theColor;
    {
        const QSignalBlocker blocker(this);
        setValue(static_cast<int>(theColor.valueF() * 255));
    }
    update();
}

void ColorSlider::colorSliderChanged(int)
{
    emit colorChanged(getColor());
}

QRect ColorSlider::styleRect(int subControl) const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    // The style sheet set in the constructor takes part in this answer, so its lengths decide
    // where groove and handle are painted.
    return style()->subControlRect(QStyle::CC_Slider, &option, static_cast<QStyle::SubControl>(subControl),
                                   this);
}

void ColorSlider::updateRects()
{
    m_grooveRect = styleRect(QStyle::SC_SliderGroove);
    m_handleRect = styleRect(QStyle::SC_SliderHandle);
    // drawRect with a pen one pixel wide covers one pixel more than the rectangle's width and
    // height, so without the shrinking the right or bottom line would fall outside.
    for (QRect* rect : {&m_grooveRect, &m_handleRect}) {
        if (orientation() == Qt::Horizontal)
            rect->setSize(QSize(rect->width() - 1, rect->height() - 2));
        else
            rect->setSize(QSize(rect->width() - 2, rect->height() - 1));
    }
}

void ColorSlider::renderGradient()
{
    const int w = m_grooveRect.width();
    const int h = m_grooveRect.height();
    if (w <= 0 || h <= 0) {
        m_gradient = QImage();
        return;
    }
    if (styleRect(QStyle::SC_SliderGroove) != QRect(QPoint(0, 0), m_gradient.size()) ||
        m_gradient.size() != QSize(w, h)) {
        m_gradient = QImage(w, h, QImage::Format_RGB32);
        QImage transparent(w, h, QImage::Format_RGB32);
        transparent.fill(Qt::transparent);
        // Gives the image a format with alpha, so that the border rows or columns the loops skip
        // stay see-through.
        m_gradient.setAlphaChannel(transparent);
    }
    // Through a copy of value 0: an achromatic colour gives hue -1, which fromHsvF takes as grey.
    const QColor base = QColor::fromHsvF(m_color.hsvHueF(), m_color.hsvSaturationF(), 0.0);
    const float hue = static_cast<float>(base.hsvHueF());
    const float saturation = static_cast<float>(base.hsvSaturationF());
    m_gradient.fill(Qt::transparent);
    if (orientation() == Qt::Horizontal) {
        // In a groove 200 wide, column 100 gets brightness 0.5. Two rows at the top and bottom
        // stay clear, and the frame in paintEvent is moved in by as many.
        for (int i = 0; i < w; ++i) {
            const QRgb pixel =
                QColor::fromHsvF(hue, saturation, static_cast<float>(i) / static_cast<float>(w), 1.0).rgb();
            for (int y = 2; y < h - 2; ++y)
                m_gradient.setPixel(i, y, pixel);
        }
    } else {
        // Counted down from 1, since a vertical slider has its maximum at the top.
        for (int i = 0; i < h; ++i) {
            const QRgb pixel =
                QColor::fromHsvF(hue, saturation, 1.0f - static_cast<float>(i) / static_cast<float>(h), 1.0)
                    .rgb();
            for (int x = 2; x < w - 2; ++x)
                m_gradient.setPixel(x, i, pixel);
        }
    }
}

void ColorSlider::paintEvent(QPaintEvent*)
{
    // The handle moves with the value, so the rectangles are taken anew for each paint.
    updateRects();
    renderGradient();
    {
        // This painter lives in its own block because a second one on the same widget may not
        // begin until it has ended.
        QPainter painter(this);
        painter.setPen(Qt::NoPen);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        if (!m_gradient.isNull())
            painter.drawImage(m_grooveRect, m_gradient);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.setPen(QPen(Qt::gray, 1));
        painter.setBrush(Qt::NoBrush);
        if (orientation() == Qt::Horizontal)
            painter.drawRect(QRect(QPoint(m_grooveRect.left(), m_grooveRect.top() + 2),
                                   QPoint(m_grooveRect.right(), m_grooveRect.bottom() - 2)));
        else
            painter.drawRect(QRect(QPoint(m_grooveRect.left() + 2, m_grooveRect.top()),
                                   QPoint(m_grooveRect.right() - 2, m_grooveRect.bottom())));
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::gray, 1));
    painter.drawRect(m_handleRect);
    painter.setPen(QPen(Qt::white, 1));
    painter.drawRect(m_handleRect.adjusted(1, 1, -1, -1));
}

void ColorSlider::resizeEvent(QResizeEvent* event)
{
    QSlider::resizeEvent(event);
    updateRects();
    renderGradient();
    update();
}
