/*
 * Compares two numbers under an absolute and a relative tolerance. Both public calls go through
 * one template, so the single-precision one does all its arithmetic in float.
 */
#include "Core/FloatingPoint.h"

#include <algorithm>
#include <cmath>

namespace NCore {

namespace {

// Every step in the precision of T.
template <class T> bool almostEqualIn(T a, T b, T maxAbsoluteDifference, T maxRelativeDifference)
{
    if (std::isnan(a) || std::isnan(b))
        return false;
    // Equal infinities must pass here, because their difference is not a number and would fail
    // both tests below.
    if (a == b)
        return true;
    const T difference = std::fabs(a - b);
    if (difference <= maxAbsoluteDifference)
        return true;
    // With 1000 and 1001 and a relative tolerance of 0.01 the bound is 10.01, so a difference of 1
    // passes.
    return difference <= std::max(std::fabs(a), std::fabs(b)) * maxRelativeDifference;
}

} // namespace

bool FloatingPoint::DoubleAlmostEqual(double a, double b, double maxAbsoluteDifference,
                                      double maxRelativeDifference)
{
    return almostEqualIn(a, b, maxAbsoluteDifference, maxRelativeDifference);
}

bool FloatingPoint::FloatAlmostEqual(float a, float b, float maxAbsoluteDifference,
                                     float maxRelativeDifference)
{
    return almostEqualIn(a, b, maxAbsoluteDifference, maxRelativeDifference);
}

} // namespace NCore
