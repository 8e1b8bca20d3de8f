#pragma once

#include "Process/MSpline.h"

namespace NProcess {

// The straight line through the first two knots, held at the knots' y outside them; further knots are
// ignored.
class MLinearSpline : public MSpline
{
    ZAVREK_CLASS(MLinearSpline, MSpline, ZAVREK_NO_FIELDS)

protected:
    bool evaluate(double x, double& y) const override;
};

} // namespace NProcess
