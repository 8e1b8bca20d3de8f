#include "Core/FloatingPoint.h"

#include <algorithm>
#include <cmath>

namespace NCore {

bool FloatingPoint::DoubleAlmostEqual(double a, double b, double maxAbsoluteDifference,
                                      double maxRelativeDifference)
{
    if (std::isnan(a) || std::isnan(b))
        return false;
    if (a == b)
        return true;
    const double difference = std::fabs(a - b);
    if (difference <= maxAbsoluteDifference)
        return true;
    return difference <= std::max(std::fabs(a), std::fabs(b)) * maxRelativeDifference;
}

} // namespace NCore
