#pragma once

#include "Core/ValueTypes.h"

#include <QString>

namespace ProcessUi {

// The colour as the colour editors show it in their text fields: red, green, blue and alpha with one
// decimal, separated by commas, the red number right-aligned in five places ("  5.0,0.0,0.0,255.0").
class ColorText
{
public:
    ColorText() = delete;

    static QString format(const NCore::RGBColor& color);
    // Reads the first four comma-separated fields, each trimmed of blanks; a field that is missing or
    // blank keeps its component of the colour given. A double quote quotes, a backslash escapes a
    // backslash, a comma, a quote or "n". The form "#rrggbb" gives red, green and blue in hexadecimal and
    // keeps alpha. A malformed escape, a field that is no number, or is not finite, and a "#" form of
    // other digits answer false, leave the colour alone and say why in the reason.
    static bool read(const QString& text, NCore::RGBColor& color, QString* reason = nullptr);
    // The four components within 0.001, absolutely or relative to the larger.
    static bool equal(const NCore::RGBColor& a, const NCore::RGBColor& b);
};

} // namespace ProcessUi
