/*
 * Registers the texture brush level, marks its type abstract and defines the members listed in the
 * header, outside the type's declared fields.
 */
#include "ImagePaint/MAbstractTextureBrush.h"

#include "ImagePaint/PaintParameters.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_CLASS(MAbstractTextureBrush, "MAbstractBrush", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(NReflection::TYPE_ISABSTRACT, true);)

ZAVREK_DEFINE_MEMBERS(MAbstractTextureBrush_MEMBERS, MAbstractTextureBrush)

} // namespace NImage
