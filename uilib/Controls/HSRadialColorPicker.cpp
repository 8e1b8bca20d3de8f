/*
 * Paints a disc with hue around the centre and saturation outwards, and turns mouse positions on
 * it into colours. The record holds the brightness, the current colour, the cursor and the
 * finished wheel as a pixmap. A pick runs through distanceOf and angleOf to a colour; setColor
 * goes the other way through cursorOf. The wheel is redrawn when brightness, size or palette
 * change, not when the cursor moves. After a change of brightness fillHueRing must run before
 * renderWheel, which paints with its stops.
 */
#include "Controls/HSRadialColorPicker.h"

#include <QConicalGradient>
#include <QEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QRadialGradient>
#include <QResizeEvent>

#include <cmath>
#include <cstdlib>

namespace {

class HSRadialColorPickerRecord : public UiClassPrivate
{
public:
    QPixmap wheel;
    QConicalGradient hueRing;
    int value = 255;
    // In widget coordinates, so a resize makes it stale. (0, 0) counts as no cursor.
    QPoint cursor;
    QColor color;
};

constexpr double DegreesPerRadian = 57.29577951308232;

} // namespace

HSRadialColorPicker::HSRadialColorPicker(QWidget* parent)
    : QWidget(parent), UiClass(std::make_unique<HSRadialColorPickerRecord>())
{
    fillHueRing();
    QSizePolicy policy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // Without this flag layouts do not ask heightForWidth, which keeps the widget square.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize HSRadialColorPicker::sizeHint() const
{
    return {150, 150};
}

QSize HSRadialColorPicker::minimumSizeHint() const
{
    return {150, 150};
}

int HSRadialColorPicker::heightForWidth(int width) const
{
    return width;
}

QColor HSRadialColorPicker::getColor() const
{
    return recordAs<HSRadialColorPickerRecord>()->color;
}

int HSRadialColorPicker::getValue() const
{
    return recordAs<HSRadialColorPickerRecord>()->value;
}

QPoint HSRadialColorPicker::cursorPosition() const
{
    return recordAs<HSRadialColorPickerRecord>()->cursor;
}

QPoint HSRadialColorPicker::centre() const
{
    return {(width() - 1) / 2, (height() - 1) / 2};
}

int HSRadialColorPicker::pickRadius() const
{
    return width() / 2;
}

int HSRadialColorPicker::distanceOf(const QPoint& point) const
{
    const double dx = point.x() - centre().x();
    const double dy = point.y() - centre().y();
    return qRound(std::sqrt(dx * dx + dy * dy));
}

int HSRadialColorPicker::angleOf(const QPoint& point) const
{
    const int a = point.y() - centre().y();
    const int b = centre().x() - point.x();
    // The centre itself has no direction; its saturation is 0, so any hue gives the same grey.
    if (a == 0 && b == 0)
        return 0;
    // The acute angle to the horizontal; the signs then pick the quadrant, counterclockwise from
    // the right. With the centre at (74, 74), the point (84, 64) gives 45 degrees, and a point
    // straight above divides by zero to infinity, which atan turns into 90.
    const int c = qRound(std::atan(std::abs(static_cast<double>(a)) / std::abs(static_cast<double>(b))) *
                         DegreesPerRadian);
    int angle = 0;
    if (b >= 0)
        angle = a < 0 ? 180 - c : 180 + c;
    else
        angle = a < 0 ? c : 360 - c;
    // A point straight to the right comes out as 360, which has to wrap to hue 0.
    return angle % 360;
}

QPoint HSRadialColorPicker::cursorOf(const QColor& color) const
{
    int hue = 0;
    int saturation = 0;
    int value = 0;
    if (color.isValid())
        color.getHsv(&hue, &saturation, &value);
    // At width 150 a full saturation gives 73, so hue 90 puts the cursor at (74, 1). A grey has
    // hue -1 but radius 0, and an invalid colour also lands on the centre.
    const int r = qRound((width() / 2 - 2) * saturation / 255.0);
    const double radians = hue / DegreesPerRadian;
    const int dx = qRound(std::cos(radians) * r);
    const int dy = qRound(std::sin(radians) * r);
    return {centre().x() + dx, centre().y() - dy};
}

void HSRadialColorPicker::setValue(int v)
{
    auto* d = recordAs<HSRadialColorPickerRecord>();
    // As unsigned a negative number becomes huge, so the one comparison rejects both ends of the
    // range.
    if (static_cast<unsigned>(v) > 255u || v == d->value)
        return;
    // The current colour is left alone; the new brightness enters it with the next pick.
    d->value = v;
    emit valueChanged(v);
    fillHueRing();
    renderWheel();
    update();
}

void HSRadialColorPicker::setColor(const QColor& c)
{
    auto* d = recordAs<HSRadialColorPickerRecord>();
    if (c == d->color)
        return;
    d->color = c;
    // The brightness of the colour does not reach d->value, and no signal is sent.
    d->cursor = cursorOf(c);
    update();
}

void HSRadialColorPicker::fillHueRing()
{
    auto* d = recordAs<HSRadialColorPickerRecord>();
    QGradientStops stops;
    stops.reserve(361);
    for (int i = 0; i < 360; ++i)
        stops.append({i / 360.0, QColor::fromHsv(i, 255, d->value, 255)});
    stops.append({1.0, QColor::fromHsv(359, 255, d->value, 255)});
    d->hueRing.setStops(stops);
}

void HSRadialColorPicker::renderWheel()
{
    auto* d = recordAs<HSRadialColorPickerRecord>();
    const QSize size = this->size();
    if (size.isEmpty()) {
        d->wheel = QPixmap();
        return;
    }
    const QRect disc = rect().adjusted(1, 1, -1, -1);
    const QPointF middle = centre();
    d->hueRing.setCenter(middle);

    QImage ring(size, QImage::Format_ARGB32);
    ring.fill(Qt::transparent);
    {
        QPainter painter(&ring);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(palette().color(QPalette::Shadow));
        painter.setBrush(d->hueRing);
        painter.drawEllipse(disc);
    }

    // The ring fades in from the centre: its alpha grows with the distance up to the rim, so that over a
    // grey disc each point shows its hue at a saturation growing outwards.
    QRadialGradient fade(middle, width() / 2.0 - 2, middle);
    float t = 0.0f;
    for (int i = 0; i < 10; ++i, t += 0.1f) {
        // Runs from 0 to 230 at 0.9; at 1.0 the product would be 256, beyond a channel's 255, so
        // white is set separately.
        const int grey = static_cast<int>(t * 256.0f);
        fade.setColorAt(t, QColor(grey, grey, grey));
    }
    fade.setColorAt(1.0, Qt::white);
    QImage mask(size, QImage::Format_RGB32);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fade);
        painter.drawEllipse(disc);
    }
    // The mask's brightness becomes the ring's alpha. Both painters have ended by now, as their
    // blocks ensure.
    ring.setAlphaChannel(mask);

    QImage wheel(size, QImage::Format_ARGB32);
    wheel.fill(Qt::transparent);
    {
        QPainter painter(&wheel);
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(palette().color(QPalette::Dark));
        // Red at half alpha over the white disc of brightness 255 gives about (255, 128, 128),
        // which is red at half saturation.
        painter.setBrush(QColor::fromHsv(0, 0, d->value, 255));
        painter.drawEllipse(disc);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.drawImage(0, 0, ring);
    }
    d->wheel = QPixmap::fromImage(wheel);
}

void HSRadialColorPicker::pickAt(const QPoint& point)
{
    auto* d = recordAs<HSRadialColorPickerRecord>();
    const int radius = pickRadius();
    int distance = distanceOf(point);
    QPoint picked = point;
    // On or beyond the rim the cursor stays put and lends its hue, at full saturation.
    if (distance >= radius) {
        picked = d->cursor;
        distance = radius;
    } else {
        d->cursor = point;
    }
    // With a radius of 75 a distance of 30 gives 102.
    const int saturation = radius > 0 ? distance * 255 / radius : 0;
    d->color = QColor::fromHsv(angleOf(picked), saturation, d->value, 255);
    emit colorChanged(d->color);
    update();
}

void HSRadialColorPicker::drawCursor(QPainter& painter, const QPoint& position)
{
    if (position.isNull())
        return;
    painter.save();
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(position, 4, 4);
    painter.restore();
}

void HSRadialColorPicker::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Sent before the first colorChanged, so that a listener can group the picks up to
    // editingFinished into one edit.
    emit editingStarted();
    pickAt(event->pos());
}

void HSRadialColorPicker::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    pickAt(event->pos());
}

void HSRadialColorPicker::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    emit editingFinished();
}

void HSRadialColorPicker::paintEvent(QPaintEvent*)
{
    auto* d = recordAs<HSRadialColorPickerRecord>();
    if (d->wheel.isNull())
        renderWheel();
    QPainter painter(this);
    painter.drawPixmap(0, 0, d->wheel);
    drawCursor(painter, d->cursor);
}

void HSRadialColorPicker::resizeEvent(QResizeEvent* event)
{
    const QSize size = event->size();
    if (size.width() != size.height()) {
        const int side = qMin(size.width(), size.height());
        // Resizing brings a new event with equal sides, and that one renders; 200 by 150 becomes
        // 150 by 150.
        resize(side, side);
        return;
    }
    auto* d = recordAs<HSRadialColorPickerRecord>();
    renderWheel();
    d->cursor = cursorOf(d->color);
    update();
    emit sizeChanged(size);
}

void HSRadialColorPicker::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ApplicationPaletteChange) {
        // The outline colours come from the palette and are baked into the pixmap.
        renderWheel();
        update();
    }
    QWidget::changeEvent(event);
}
