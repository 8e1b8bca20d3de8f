#pragma once

#include "Core/ValueTypes.h"

#include <QColor>

namespace NImage {

// The colour a brush or pen paints with: the red, green and blue of a colour parameter (the parameter's
// own alpha is not used) and the alpha of a separate opacity, alpha = opacity x 255. Every component is
// truncated toward zero after it is brought into its range (colour 0 to 255, opacity 0 to 1; what is no
// number counts as 0): a stored file or a caller that sets a parameter directly may hold any value, and
// Qt turns a component past 255 into an invalid colour.
class PaintColor
{
public:
    static QColor of(const NCore::RGBColor& colour, double opacity);
    // One component on the scale 0 to 255.
    static int component(double value);
    // An opacity as an alpha on the scale 0 to 255.
    static int alphaOf(double opacity);
};

} // namespace NImage
