/*
 * Formats through std::to_chars, which ignores the locale, and returns an empty string if the
 * conversion fails.
 */
#include "ImagePaint/ToFixedString.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace NImage {

std::string toFixedString(float value, int decimals)
{
    const double wide = value;
    const int precision = std::clamp(decimals, 0, 30);
    // Ample: the largest float has 39 integer digits, plus sign, point and 30 decimals.
    char text[400];
    const auto result = std::to_chars(text, text + sizeof(text), wide, std::chars_format::fixed, precision);
    if (result.ec != std::errc())
        return std::string();
    return std::string(text, result.ptr);
}

} // namespace NImage
