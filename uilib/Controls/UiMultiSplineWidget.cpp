/*
 * Keeps a combo box and a spline view in step. The view owns the list of curves; the box holds a
 * filtered copy of their names, which updateCurveList has to rebuild after curves are added or
 * their enabled state changes. A choice in the box runs through comboIndexChanged to the view's
 * setCurrentCurve, and the view's signals go out unchanged.
 */
#include "Controls/UiMultiSplineWidget.h"

#include "Controls/UiSplineWidget.h"
#include "Process/MSpline.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

UiMultiSplineWidget::UiMultiSplineWidget(double step, QWidget* parent)
    : QWidget(parent), m_combo(new QComboBox(this)), m_spline(new UiSplineWidget(step, this))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* line = new QHBoxLayout();
    m_combo->setMinimumWidth(150);
    line->addWidget(m_combo);
    line->addStretch(1);
    column->addLayout(line);
    m_spline->setMinimumSize(200, 200);
    column->addWidget(m_spline, 1);
    connect(m_combo, &QComboBox::currentIndexChanged, this, &UiMultiSplineWidget::comboIndexChanged);
    connect(m_spline, &UiSplineWidget::selectValuesChanged, this, &UiMultiSplineWidget::selectValuesChanged);
    connect(m_spline, &UiSplineWidget::editingStarted, this, &UiMultiSplineWidget::editingStarted);
    connect(m_spline, &UiSplineWidget::editingFinished, this, &UiMultiSplineWidget::editingFinished);
}

void UiMultiSplineWidget::addCurve(const std::shared_ptr<NProcess::MSpline>& spline,
                                   const NCore::RGBColor& color)
{
    m_spline->addCurve(spline, color);
}

void UiMultiSplineWidget::updateCurveList()
{
    {
        // Clearing and filling the box changes its current index, and each change would reach
        // comboIndexChanged and switch the view's curve midway.
        const QSignalBlocker blocker(m_combo);
        m_combo->clear();
        const auto& curves = m_spline->getCurves();
        // Rows and curve numbers part at the first disabled curve: with curve 1 of 0, 1, 2
        // disabled, row 1 carries the number 2.
        for (std::size_t i = 0; i < curves.size(); ++i)
            if (curves[i] && curves[i]->getIsEnabledValue())
                m_combo->addItem(QString::fromStdString(curves[i]->getNameValue()), static_cast<int>(i));
        m_combo->setCurrentIndex(m_combo->count() > 0 ? 0 : -1);
    }
    // The blocked box has not told the view of its first entry, so the curve is set here.
    if (m_combo->count() > 0)
        m_spline->setCurrentCurve(static_cast<std::size_t>(m_combo->itemData(0).toInt()));
}

void UiMultiSplineWidget::setCurrentIndex(int curveNumber)
{
    const int row = m_combo->findData(curveNumber);
    if (row >= 0)
        m_combo->setCurrentIndex(row);
}

int UiMultiSplineWidget::currentIndex() const
{
    const QVariant data = m_combo->currentData();
    return data.isValid() ? data.toInt() : -1;
}

std::shared_ptr<NProcess::MSpline> UiMultiSplineWidget::getCurrentCurve() const
{
    return m_spline->getCurrentCurve();
}

void UiMultiSplineWidget::comboIndexChanged(int row)
{
    // Row -1, an emptied box, has no valid data: the view keeps its curve, but the signal still
    // goes out.
    const QVariant data = m_combo->itemData(row);
    if (data.isValid() && data.toInt() >= 0)
        m_spline->setCurrentCurve(static_cast<std::size_t>(data.toInt()));
    // This passes on the row, not the curve number; currentIndex() gives the number.
    emit currentIndexChanged(row);
}
