/*
 * Registers a shape brush with a preset pattern whose tile size and spacing are hidden from the
 * user.
 */
#include "ImagePaint/MHalftoneBrush.h"

#include "ImagePaint/PaintParameters.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_CLASS(MHalftoneBrush, "MShapeBrush", ZAVREK_NO_FIELDS,
                    PaintParameters::describeKind(type, std::string(), std::string());
                    PaintParameters::hideField(type, "TextureSize");
                    PaintParameters::hideField(type, "TextureSpacing");)

bool MHalftoneBrush::initialize()
{
    // The base goes first, because the next line uses the pattern choice without a null check.
    MShapeBrush::initialize();
    getPatternType()->setCurrentIndex(2);
    return true;
}

} // namespace NImage
