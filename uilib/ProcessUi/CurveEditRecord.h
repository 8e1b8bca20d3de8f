#pragma once

#include "Process/MSpline.h"

#include <memory>

namespace ProcessUi {

class UiAbstractParameterWidget;

// One edit of a curve's knots in a spline view, from the press that starts it to the release that ends
// it, recorded as one undo step of the curve's "Knots"; the view has changed the knots live meanwhile. An
// edit that leaves the knots as they were (a refused removal or addition) records nothing.
class CurveEditRecord
{
public:
    void begin(const std::shared_ptr<NProcess::MSpline>& curve);
    // Ends the editor's edit span; true when a step was recorded. A second end without a new start records
    // nothing.
    bool finish(UiAbstractParameterWidget& editor, const std::shared_ptr<NProcess::MSpline>& curve);
    bool started() const { return m_startKnots != nullptr; }

private:
    std::weak_ptr<NProcess::MSpline> m_curve;
    NReflection::MObject::Shared m_startKnots;
    NProcess::MSpline::Knots m_startValues;
};

} // namespace ProcessUi
