#pragma once

#include "ImagePaint/MPatternBrush.h"

namespace NImage {

// "Shape": the pattern brush restricted to shape motifs (an SVG shape, square dots, round dots), the base
// of the particle and halftone brushes.
class MShapeBrush : public MPatternBrush
{
    ZAVREK_CLASS(MShapeBrush, MPatternBrush, ZAVREK_NO_FIELDS)

public:
    static constexpr const char* ShapeTypes = "Custom Shape,Square Dots,Round Dots";
    static constexpr const char* ShapeIcons = ":/icons/image/pattern-custom-shape.png,:/icons/image/"
                                              "pattern-dots.png,:/icons/image/pattern-round-dots.png";

    bool initialize() override;
};

} // namespace NImage
