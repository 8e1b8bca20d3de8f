/*
 * Sets up a pattern brush whose list of pattern types holds just the shape motifs.
 */
#include "ImagePaint/MShapeBrush.h"

#include "ImagePaint/PaintParameters.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_CLASS(MShapeBrush, "MPatternBrush", ZAVREK_NO_FIELDS,
                    PaintParameters::describeKind(type, "Shape", "/icons/image/brush-pattern.png");)

bool MShapeBrush::initialize()
{
    // Runs first, so the pattern type set next stays.
    MPatternBrush::initialize();
    setPatternType(createPatternType(ShapeTypes, ShapeIcons));
    return true;
}

} // namespace NImage
