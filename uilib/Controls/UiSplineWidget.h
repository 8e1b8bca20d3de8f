#pragma once

#include "Controls/SplineViewMapping.h"
#include "Core/ValueTypes.h"

#include <QWidget>

#include <memory>
#include <vector>

namespace NProcess {
class MSpline;
}

// Shows curves through knots over a grid and edits the knots of one of them, the current curve: a left
// drag moves a knot (between its neighbours, inside the curve's limits when it uses them), a right click
// on empty space between the end knots adds one, a right click on a knot removes it. The knots are edited
// through the spline's own knot operations; the widget opens no transaction. editingStarted comes with
// every left or right press, editingFinished after a right release and after a left release that moved a
// knot, so that the owner can record each edit as one step.
//
// The picture is painted, the same orthographic view a camera above the plane of the curves would give;
// SplineViewMapping holds its geometry. There is no zoom or pan. GUI thread only.
class UiSplineWidget : public QWidget
{
    Q_OBJECT

public:
    using SplineShared = std::shared_ptr<NProcess::MSpline>;

    // The step is the x distance between two samples of a drawn curve.
    explicit UiSplineWidget(double step, QWidget* parent = nullptr);

    // The curve must not be null. Neither the current curve nor the view changes.
    void addCurve(const SplineShared& curve, const NCore::RGBColor& color);
    // Puts the curve in the place of the one at the index, in that one's colour; when that was the current
    // curve, the new one is current and the view is set up for it. A null curve leaves the place empty:
    // nothing is drawn or edited there. Nothing happens beyond the list.
    void replaceCurve(std::size_t index, const SplineShared& curve);
    // Null beyond the list.
    SplineShared getCurve(std::size_t index) const;
    const std::vector<SplineShared>& getCurves() const { return m_curves; }
    SplineShared getCurrentCurve() const { return m_currentCurve; }
    // Beyond the list the current curve is cleared, and nothing else changes.
    void setCurrentCurve(std::size_t index);
    SplineViewMapping mapping() const;
    // The first knot of the current curve inside the pick square around the point; -1 when none.
    // Announces the knot's position, or (0, 0) when none is hit.
    int pickKnot(double x, double y);

signals:
    void selectValuesChanged(float t, float v);
    void editingStarted();
    void editingFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void drawGrid(QPainter& painter, const NCore::Rectangle& rect);
    void drawCurve(QPainter& painter, const SplineShared& curve, const NCore::RGBColor& color);
    void drawBounds(QPainter& painter, const NCore::Rectangle& rect);
    void drawKnots(QPainter& painter);
    NCore::Point2D pointerToCurve(const QPointF& position) const;

    double m_centreX = 0;
    double m_centreY = 0;
    double m_distance = 0;
    int m_selectedKnot = -1;
    std::vector<SplineShared> m_curves;
    SplineShared m_currentCurve;
    double m_step = 0.1;
    int m_viewportWidth = 0;
    int m_viewportHeight = 0;
    NCore::RGBColor m_currentColor;
    std::vector<NCore::RGBColor> m_colors;
    // Lines are half as wide once the first grid is drawn, as in the view's first form.
    double m_lineWidth = 1.0;
    // Whether the left drag since the last press moved a knot.
    bool m_moved = false;
};
