/*
 * Registers the abstract brush level and gives it an empty fill, so a brush without its own
 * getBrush paints nothing.
 */
#include "ImagePaint/MAbstractBrush.h"

#include "ImagePaint/PaintParameters.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_CLASS(MAbstractBrush, "MOperation", ZAVREK_NO_FIELDS,
                    PaintParameters::describeAbstractLevel(type);)

QBrush MAbstractBrush::getBrush(const QSizeF&, const TaskShared&)
{
    return QBrush();
}

} // namespace NImage
