/*
 * Registers the root of the borders as an abstract type labelled "Shape Border" and initializes it
 * through initializeFrom with no source to copy.
 */
#include "ImagePaint/MImageBorder.h"

#include "ImagePaint/PaintParameters.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBitField.h"

namespace NImage {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MImageBorder, "MImagePaintFilter", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
                    PaintParameters::describeOperation(type, "Shape Border");)

bool MImageBorder::initialize()
{
    return initializeFrom(nullptr);
}

} // namespace NImage
