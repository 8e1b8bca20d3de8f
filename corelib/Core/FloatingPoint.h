#pragma once

namespace NCore {

// Tolerant comparison of doubles, for values that went through editors, unit conversions and files.
class FloatingPoint
{
public:
    // True when a and b differ by at most the absolute tolerance, or by at most the relative tolerance
    // times the larger magnitude; false when either is not a number.
    static bool DoubleAlmostEqual(double a, double b, double maxAbsoluteDifference,
                                  double maxRelativeDifference);
    // The same test in single precision throughout.
    static bool FloatAlmostEqual(float a, float b, float maxAbsoluteDifference, float maxRelativeDifference);

    FloatingPoint() = delete;
};

} // namespace NCore
