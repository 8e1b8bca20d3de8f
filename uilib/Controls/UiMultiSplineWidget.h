#pragma once

#include "Core/ValueTypes.h"

#include <QWidget>

#include <memory>

class QComboBox;
class UiSplineWidget;

namespace NProcess {
class MSpline;
}

// A spline view under a combo box of curve names. A curve's number is its position among the added curves;
// the box lists the enabled ones with their numbers as item data, and choosing an entry makes its curve
// the view's current curve. The view's signals are passed on. GUI thread only.
class UiMultiSplineWidget : public QWidget
{
    Q_OBJECT

public:
    UiMultiSplineWidget(double step, QWidget* parent = nullptr);

    void addCurve(const std::shared_ptr<NProcess::MSpline>& spline, const NCore::RGBColor& color);
    // Lists every enabled curve, then makes the first entry and its curve current; the box tells nothing.
    void updateCurveList();
    // Chooses the entry of the curve number, when there is one.
    void setCurrentIndex(int curveNumber);
    // The curve number of the current entry; -1 without one.
    int currentIndex() const;
    std::shared_ptr<NProcess::MSpline> getCurrentCurve() const;
    UiSplineWidget* splineWidget() const { return m_spline; }
    QComboBox* comboBox() const { return m_combo; }

signals:
    void currentIndexChanged(int row);
    void selectValuesChanged(float t, float v);
    void editingStarted();
    void editingFinished();

private slots:
    void comboIndexChanged(int row);

private:
    QComboBox* m_combo = nullptr;
    UiSplineWidget* m_spline = nullptr;
};
