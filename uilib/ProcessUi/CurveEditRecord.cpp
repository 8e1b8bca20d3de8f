/*
 * Keeps a copy of a curve's knots from the start of an edit and, at its end, compares them with
 * the current ones to close the editor's span as unrecorded, unchanged or recorded.
 */
#include "ProcessUi/CurveEditRecord.h"

#include "ProcessUi/UiAbstractParameterWidget.h"

namespace ProcessUi {

void CurveEditRecord::begin(const std::shared_ptr<NProcess::MSpline>& curve)
{
    m_curve = curve;
    auto knots = curve ? curve->getKnots() : nullptr;
    m_startKnots = knots ? knots->duplicate(true) : nullptr;
    m_startValues = curve ? curve->getKnotsVector() : NProcess::MSpline::Knots();
}

bool CurveEditRecord::finish(UiAbstractParameterWidget& editor,
                             const std::shared_ptr<NProcess::MSpline>& curve)
{
    // The copy is taken out first, so started() is already false when the editor is called.
    auto startKnots = std::move(m_startKnots);
    m_startKnots = nullptr;
    if (!startKnots)
        return false;
    // A curve that was exchanged or destroyed during the edit does not match the start copy.
    auto knots = curve && curve == m_curve.lock() ? curve->getKnots() : nullptr;
    if (!knots) {
        editor.endEditSpan(NModel::MModel::LiveEditEnd::Unrecorded);
        return false;
    }
    if (curve->getKnotsVector() == m_startValues) {
        editor.endEditSpan(NModel::MModel::LiveEditEnd::Unchanged);
        return false;
    }
    return editor.recordItemChange(curve, "Knots", startKnots, knots->duplicate(true));
}

} // namespace ProcessUi
