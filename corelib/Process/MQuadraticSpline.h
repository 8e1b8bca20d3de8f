#pragma once

#include "Process/MSpline.h"

namespace NProcess {

// Parabolas through the knot triples (0, 1, 2), (2, 3, 4) and so on, each extended to the next; it needs an
// odd number of knots, at least 3. With 2 knots it is the line through them.
class MQuadraticSpline : public MSpline
{
    ZAVREK_CLASS(MQuadraticSpline, MSpline, ZAVREK_NO_FIELDS)

protected:
    bool evaluate(double x, double& y) const override;
    void computeKind() override;
};

} // namespace NProcess
