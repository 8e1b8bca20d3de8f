/*
 * Registers the abstract pen level, whose own getPen gives a width of 0, which Qt strokes one
 * device pixel wide at any scale.
 */
#include "ImagePaint/MAbstractPen.h"

#include "ImagePaint/PaintParameters.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_CLASS(MAbstractPen, "MOperation", ZAVREK_NO_FIELDS,
                    PaintParameters::describeAbstractLevel(type);)

QPen MAbstractPen::getPen(const QSizeF&, const TaskShared&)
{
    return QPen(QBrush(Qt::black), 0.0);
}

} // namespace NImage
