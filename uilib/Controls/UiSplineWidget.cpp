/*
 * Paints the curves with QPainter and turns mouse events into knot edits on the current curve.
 * Painting and picking both go through mapping(), built afresh from the widget's present size, so
 * a knot is hit where it is drawn. A press selects a knot by index, moves shift that knot, and the
 * release ends the edit; m_selectedKnot and m_moved carry the state between these events. The
 * index is meaningful just for the current curve's present knots, so it is picked anew after a
 * removal or an insertion and dropped when the curve changes.
 */
#include "Controls/UiSplineWidget.h"

#include "Controls/ColorContrast.h"
#include "Process/MSpline.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace {

// A curve is never sampled more often than this per frame: a curve whose knots lie far apart would
// otherwise take the step's count of samples, however many that is.
constexpr double MaxCurveSamples = 65536;
// Both the fill of paintEvent and the ground that curveColor measures contrast against, so one
// constant has to serve the two.
const QColor Background = QColor::fromRgbF(0.2f, 0.2f, 0.2f);
// A curve is a line to be read against the background: at least the contrast of large text (3:1, aimed
// a little above so that the rounding of its colour and the smoothing of its edges keep it there), and
// wider than the hairline of the grid, whose smoothing would halve its contrast again.
constexpr double CurveContrast = 3.5;
constexpr double CurveWidth = 1.5;

QColor curveColor(const NCore::RGBColor& color)
{
    // Channels run from 0 to 255; the clamp keeps one outside, such as 300, within the 0 to 1 that
    // fromRgbF accepts.
    auto channel = [](double value) { return std::clamp(value / 255.0, 0.0, 1.0); };
    return ColorContrast::readableOn(
        QColor::fromRgbF(channel(color.red), channel(color.green), channel(color.blue)), Background,
        CurveContrast);
}

} // namespace

UiSplineWidget::UiSplineWidget(double step, QWidget* parent) : QWidget(parent), m_step(step)
{
    setFocusPolicy(Qt::ClickFocus);
    setMouseTracking(false);
}

void UiSplineWidget::addCurve(const SplineShared& curve, const NCore::RGBColor& color)
{
    // The two lists run in parallel: a curve's colour is found at the curve's own index.
    m_curves.push_back(curve);
    m_colors.push_back(color);
    update();
}

void UiSplineWidget::replaceCurve(std::size_t index, const SplineShared& curve)
{
    if (index >= m_curves.size())
        return;
    // This has to be asked before the slot is overwritten. The current curve is known by its
    // pointer, and a cleared one matches no empty slot.
    const bool current = m_currentCurve && m_currentCurve == m_curves[index];
    m_curves[index] = curve;
    if (current)
        setCurrentCurve(index);
    update();
}

UiSplineWidget::SplineShared UiSplineWidget::getCurve(std::size_t index) const
{
    return index < m_curves.size() ? m_curves[index] : nullptr;
}

void UiSplineWidget::setCurrentCurve(std::size_t index)
{
    if (index >= m_curves.size()) {
        m_currentCurve = nullptr;
        return;
    }
    m_currentCurve = m_curves[index];
    m_currentColor = index < m_colors.size() ? m_colors[index] : NCore::RGBColor();
    if (m_currentCurve && m_currentCurve->getUseLimitsValue()) {
        const NCore::Rectangle limits = m_currentCurve->getLimitsValue();
        // Half of the right and of the top limit: 255 gives 127.5, the middle of limits that begin
        // at 0.
        m_centreX = limits.width * 0.5;
        m_centreY = limits.y * 0.5;
    } else {
        m_centreX = 127;
        m_centreY = 127;
    }
    // The mapping adds 10 to this, so around a centre of 127 the view runs from -10 to 264.
    m_distance = 127;
    // The old index belonged to the knots of the previous curve.
    m_selectedKnot = -1;
    update();
    emit selectValuesChanged(0, 0);
}

SplineViewMapping UiSplineWidget::mapping() const
{
    return {width(), height(), m_centreX, m_centreY, m_distance};
}

NCore::Point2D UiSplineWidget::pointerToCurve(const QPointF& position) const
{
    return mapping().toCurve(position.x(), position.y());
}

int UiSplineWidget::pickKnot(double x, double y)
{
    if (!m_currentCurve)
        return -1;
    const double radius = mapping().pickRadius();
    const auto knots = m_currentCurve->getKnotsVector();
    // The comparisons are strict, and where the squares of two knots overlap the lower index wins.
    for (std::size_t i = 0; i < knots.size(); ++i)
        if (std::abs(x - knots[i].x) < radius && std::abs(y - knots[i].y) < radius) {
            emit selectValuesChanged(static_cast<float>(knots[i].x), static_cast<float>(knots[i].y));
            return static_cast<int>(i);
        }
    emit selectValuesChanged(0, 0);
    return -1;
}

void UiSplineWidget::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_viewportWidth = width();
    m_viewportHeight = height();
}

void UiSplineWidget::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), Background);
    painter.setRenderHint(QPainter::Antialiasing, true);

    // Without limits the widget's size in pixels is taken as curve units: 400 by 300 gives a line
    // every 40 units across and every 30 units up. The order is left, top, right, bottom.
    NCore::Rectangle grid{0, static_cast<double>(m_viewportWidth), static_cast<double>(m_viewportHeight), 0};
    if (m_currentCurve && m_currentCurve->getUseLimitsValue())
        grid = m_currentCurve->getLimitsValue();
    auto drawOthers = [&](bool enabled) {
        for (std::size_t i = 0; i < m_curves.size(); ++i)
            if (m_curves[i] && m_curves[i] != m_currentCurve && m_curves[i]->getIsEnabledValue() == enabled)
                drawCurve(painter, m_curves[i], i < m_colors.size() ? m_colors[i] : NCore::RGBColor());
    };
    // Later calls paint over earlier ones: disabled curves lie under the grid, enabled ones above
    // it, and the current curve with its knots on top, whether it is enabled or not.
    drawOthers(false);
    drawGrid(painter, grid);
    drawOthers(true);
    drawCurve(painter, m_currentCurve, m_currentColor);
    drawKnots(painter);
}

void UiSplineWidget::drawGrid(QPainter& painter, const NCore::Rectangle& rect)
{
    // The width stays set after the grid, so the bounds of curves painted later use it too.
    m_lineWidth = 0.5;
    const SplineViewMapping view = mapping();
    painter.setPen(QPen(QColor::fromRgbF(0.25, 0.25, 0.25), m_lineWidth));
    for (const auto& line : view.gridLines(rect)) {
        const auto from = view.toPixel(line.from);
        const auto to = view.toPixel(line.to);
        painter.drawLine(QPointF(from.x, from.y), QPointF(to.x, to.y));
    }
}

void UiSplineWidget::drawBounds(QPainter& painter, const NCore::Rectangle& rect)
{
    const SplineViewMapping view = mapping();
    const double left = rect.x, top = rect.y, right = rect.width, bottom = rect.height;
    QPolygonF outline;
    // The first corner comes again at the end because a polyline does not close itself.
    for (const NCore::Point2D& corner :
         {NCore::Point2D{left, bottom}, NCore::Point2D{left, top}, NCore::Point2D{right, top},
          NCore::Point2D{right, bottom}, NCore::Point2D{left, bottom}}) {
        const auto pixel = view.toPixel(corner);
        outline << QPointF(pixel.x, pixel.y);
    }
    painter.setPen(QPen(QColor::fromRgbF(0.8, 0.8, 0.8), m_lineWidth));
    painter.drawPolyline(outline);
}

void UiSplineWidget::drawCurve(QPainter& painter, const SplineShared& curve, const NCore::RGBColor& color)
{
    if (!curve)
        return;
    const auto knots = curve->getKnotsVector();
    if (knots.empty())
        return;
    const bool useLimits = curve->getUseLimitsValue();
    const NCore::Rectangle limits = curve->getLimitsValue();
    if (useLimits)
        drawBounds(painter, limits);
    const SplineViewMapping view = mapping();
    QPolygonF strip;
    auto add = [&](double x, double y) {
        const auto pixel = view.toPixel({x, y});
        strip << QPointF(pixel.x, pixel.y);
    };
    const NCore::Point2D first = knots.front();
    const NCore::Point2D last = knots.back();
    add(first.x, first.y);
    double step = m_step;
    // Without these checks a step of zero or an infinite end would keep the loop below from
    // ending. In such a case the curve is a straight line from the first knot to the last.
    if (step > 0 && std::isfinite(step) && std::isfinite(first.x) && std::isfinite(last.x)) {
        // Knots from 0 to 255 keep a step of 0.1, about 2550 samples; a span of 1000000 raises it
        // to about 15.26.
        step = std::max(step, (last.x - first.x) / MaxCurveSamples);
        double y = first.y;
        // The loop leaves out both ends, since the end knots are added exactly as they are,
        // without clamping to the limits.
        for (double x = first.x + step; x < last.x - step; x += step) {
            // Where the curve gives no value, the sample repeats the height of the one before.
            double value = y;
            if (curve->getValue(x, value))
                y = value;
            // Curve y grows upwards, so limits.y is the larger bound and limits.height the
            // smaller.
            if (useLimits) {
                if (y > limits.y)
                    y = limits.y;
                else if (y < limits.height)
                    y = limits.height;
            }
            add(x, y);
        }
    }
    add(last.x, last.y);
    // The larger width wins, so curves keep 1.5 whether m_lineWidth is 1.0 or 0.5.
    painter.setPen(QPen(curveColor(color), std::max(m_lineWidth, CurveWidth)));
    painter.drawPolyline(strip);
}

void UiSplineWidget::drawKnots(QPainter& painter)
{
    if (!m_currentCurve)
        return;
    const SplineViewMapping view = mapping();
    const auto knots = m_currentCurve->getKnotsVector();
    auto drawPoint = [&](const NCore::Point2D& knot, const QColor& color) {
        const auto pixel = view.toPixel(knot);
        // The marker is 8 pixels square at any widget size, while the pick square grows with the
        // view.
        painter.fillRect(QRectF(pixel.x - 4, pixel.y - 4, 8, 8), color);
    };
    for (const auto& knot : knots)
        drawPoint(knot, QColor::fromRgbF(0.5, 0.5, 0.5));
    // The selected knot is painted a second time, over its neighbours. The range check covers a
    // curve whose knots have become fewer since the selection.
    if (m_selectedKnot >= 0 && m_selectedKnot < static_cast<int>(knots.size()))
        drawPoint(knots[static_cast<std::size_t>(m_selectedKnot)], QColor::fromRgbF(0.62, 0.8, 0.18));
}

void UiSplineWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton) {
        const NCore::Point2D point = pointerToCurve(event->position());
        // pickKnot announces the knot or (0, 0) first; the signal below then follows with the
        // pointer's own position, which is what listeners are left with.
        m_selectedKnot = pickKnot(point.x, point.y);
        m_moved = false;
        emit selectValuesChanged(static_cast<float>(point.x), static_cast<float>(point.y));
        emit editingStarted();
    }
    update();
}

void UiSplineWidget::mouseMoveEvent(QMouseEvent* event)
{
    // A move event names no button of its own, so the held buttons are asked.
    if (m_selectedKnot >= 0 && (event->buttons() & Qt::LeftButton) && m_currentCurve) {
        NCore::Point2D point = pointerToCurve(event->position());
        const int count = m_currentCurve->getKnotCount();
        // A knot dragged onto or past a neighbour stops one unit short of it: with the next knot
        // at 100, a pointer at 120 gives 99. The end knots have a neighbour on one side only.
        if (m_selectedKnot < count - 1) {
            const double next = m_currentCurve->getKnot(m_selectedKnot + 1).x;
            if (point.x >= next)
                point.x = next - 1;
        }
        if (m_selectedKnot > 0) {
            const double previous = m_currentCurve->getKnot(m_selectedKnot - 1).x;
            if (point.x <= previous)
                point.x = previous + 1;
        }
        // The limits are applied after the neighbours and so have the last word on the position.
        if (m_currentCurve->getUseLimitsValue()) {
            const NCore::Rectangle limits = m_currentCurve->getLimitsValue();
            if (point.x < limits.x)
                point.x = limits.x;
            else if (point.x > limits.width)
                point.x = limits.width;
            if (point.y < limits.height)
                point.y = limits.height;
            else if (point.y > limits.y)
                point.y = limits.y;
        }
        m_currentCurve->setKnot(m_selectedKnot, point.x, point.y);
        // This counts each move event with a knot held, even one that leaves the knot where it
        // was.
        m_moved = true;
        emit selectValuesChanged(static_cast<float>(point.x), static_cast<float>(point.y));
    }
    update();
}

void UiSplineWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_currentCurve)
        return;
    if (event->button() == Qt::LeftButton) {
        // A drag is an edit of its own: the owner records it now, not with the next right click.
        if (m_moved) {
            m_moved = false;
            emit editingFinished();
        }
        return;
    }
    if (event->button() != Qt::RightButton)
        return;
    const NCore::Point2D point = pointerToCurve(event->position());
    // The press decided between removing and adding; the release position does not change that
    // choice.
    if (m_selectedKnot >= 0) {
        m_currentCurve->removeKnot(m_selectedKnot);
        // The removal shifts the later indices, so the selection is looked up again; another knot
        // under the pointer may take it.
        m_selectedKnot = pickKnot(point.x, point.y);
    } else {
        const auto knots = m_currentCurve->getKnotsVector();
        // Strict comparisons: a point level with an end knot or outside the ends adds nothing, yet
        // editingFinished still follows.
        if (!knots.empty() && point.x > knots.front().x && point.x < knots.back().x) {
            (void)m_currentCurve->addKnot(point);
            // The new knot's index is found by picking at the point where it was added.
            m_selectedKnot = pickKnot(point.x, point.y);
        }
    }
    update();
    emit editingFinished();
}
