/*
 * Computes and evaluates a natural cubic spline. For four or more knots computeKind must have
 * filled the second derivatives in m_computed before evaluate can answer; two or three knots use
 * direct formulas.
 */
#include "Process/MCubicSpline.h"

#include "Reflection/ClassDefinition.h"

#include <algorithm>

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MCubicSpline, "MSpline", ZAVREK_NO_FIELDS, type->setIsTranslatable(true);)

// The second derivatives of the natural spline: zero at both ends, and the tridiagonal system of the
// inner knots solved by elimination without pivoting.
void MCubicSpline::computeKind()
{
    const auto& t = m_computed.x;
    const auto& y = m_computed.y;
    const std::size_t n = t.size();
    if (n <= 3)
        return;
    for (std::size_t i = 0; i + 1 < n; ++i) {
        // Written as a negated comparison so that NaN is rejected along with equal and falling
        // knots. Equal knots would make the divisions below divide by zero.
        if (!(t[i] < t[i + 1])) {
            reportFailure("The knots of the curve \"" + getNameValue() +
                          "\" must increase strictly in x, but knot " + std::to_string(i) + " is at " +
                          std::to_string(t[i]) + " and knot " + std::to_string(i + 1) + " at " +
                          std::to_string(t[i + 1]) + ".");
            return;
        }
    }
    // The initial values are the end rows: diagonal 1 and right side 0 force a zero second
    // derivative there.
    std::vector<double> below(n, 0.0), diagonal(n, 1.0), above(n, 0.0), right(n, 0.0);
    for (std::size_t i = 1; i + 1 < n; ++i) {
        const double before = t[i] - t[i - 1];
        const double after = t[i + 1] - t[i];
        below[i] = before / 6;
        diagonal[i] = (t[i + 1] - t[i - 1]) / 3;
        above[i] = after / 6;
        // The change of slope at the knot. For x 0, 1, 2, 3 and y 0, 1, 0, 1 the inner right sides
        // are -2 and 2, and the solved derivatives are 0, -4, 4, 0.
        right[i] = (y[i + 1] - y[i]) / after - (y[i] - y[i - 1]) / before;
    }
    if (std::any_of(diagonal.begin(), diagonal.end(), [](double d) { return d == 0; })) {
        reportFailure("The curve \"" + getNameValue() + "\" could not be computed from its knots.");
        return;
    }
    for (std::size_t i = 1; i < n; ++i) {
        const double factor = below[i] / diagonal[i - 1];
        diagonal[i] -= factor * above[i - 1];
        right[i] -= factor * right[i - 1];
    }
    std::vector<double> second(n, 0.0);
    second[n - 1] = right[n - 1] / diagonal[n - 1];
    for (std::size_t i = n - 1; i-- > 0;)
        second[i] = (right[i] - above[i] * second[i + 1]) / diagonal[i];
    // Assigned only after a full solution; evaluate refuses when the size differs from the knot
    // count.
    m_computed.derivatives = std::move(second);
}

bool MCubicSpline::evaluate(double x, double& y) const
{
    const std::size_t n = knotCount();
    if (n == 2)
        return twoKnotLine(x, y);
    if (n == 3)
        return quadratic(x, y);
    if (n < 4 || m_computed.derivatives.size() != n)
        return false;
    const auto& t = m_computed.x;
    // The first piece whose right knot lies beyond x; before the first knot the first piece and from the
    // last knot on the last piece, each extended.
    const auto beyond = std::upper_bound(t.begin() + 1, t.end() - 1, x);
    // With knots at 0, 1, 2, 3, x = 1 gives piece 1, x = -5 piece 0 and x = 9 piece 2.
    const std::size_t i = static_cast<std::size_t>(beyond - t.begin()) - 1;
    const double h = t[i + 1] - t[i];
    const double d = x - t[i];
    const double a = m_computed.derivatives[i];
    const double b = m_computed.derivatives[i + 1];
    const double yi = m_computed.y[i];
    const double yj = m_computed.y[i + 1];
    // At d = 0 this is yi and at d = h it is yj, so neighbouring pieces meet. In the example
    // above, x = 1.5 gives 0.5.
    y = yi + d * ((yj - yi) / h - (b / 6 + a / 3) * h + d * (a / 2 + d * (b - a) / (6 * h)));
    return true;
}

} // namespace NProcess
