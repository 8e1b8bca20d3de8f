#pragma once

#include "Process/MSpline.h"

namespace NProcess {

// The natural cubic spline through its knots, the tone curve of the image operations. With 3 knots it is the
// parabola through them, with 2 the line; with 4 or more the knots must increase strictly in x.
class MCubicSpline : public MSpline
{
    ZAVREK_CLASS(MCubicSpline, MSpline, ZAVREK_NO_FIELDS)

protected:
    bool evaluate(double x, double& y) const override;
    void computeKind() override;
};

} // namespace NProcess
