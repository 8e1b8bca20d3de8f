/*
 * Checks the knot count of a parabola curve and picks the line or the parabolas when a point is
 * evaluated.
 */
#include "Process/MQuadraticSpline.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MQuadraticSpline, "MSpline", ZAVREK_NO_FIELDS, type->setIsTranslatable(true);)

void MQuadraticSpline::computeKind()
{
    const std::size_t n = knotCount();
    // 4 knots are reported, 3 or 5 are not; 2 knots pass as well, since evaluate draws a line
    // then.
    if (n >= 3 && n % 2 == 0)
        reportFailure("The curve \"" + getNameValue() + "\" needs an odd number of knots, but has " +
                      std::to_string(n) + ".");
}

bool MQuadraticSpline::evaluate(double x, double& y) const
{
    const std::size_t n = knotCount();
    if (n == 2)
        return twoKnotLine(x, y);
    return quadratic(x, y);
}

} // namespace NProcess
