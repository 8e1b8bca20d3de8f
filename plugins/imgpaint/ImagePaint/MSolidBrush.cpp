/*
 * Makes a brush of one flat colour from two parameters, Color and Opacity. Both ways of
 * initializing, fresh or from a source brush, run through one routine that creates the parameters
 * not taken from the source; getBrush then reads their values for the given task at each call.
 */
#include "ImagePaint/MSolidBrush.h"

#include "ImagePaint/PaintColor.h"
#include "ImagePaint/PaintParameters.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using NProcess::MColorParameter;
using NProcess::MDoubleParameter;

ZAVREK_DEFINE_CLASS(MSolidBrush, "MAbstractBrush", MSolidBrush_FIELDS,
                    PaintParameters::describeKind(type, "Solid Color", "/icons/image/brush-solid.png");
                    PaintParameters::labelField(type, "Color", "Color");
                    PaintParameters::labelField(type, "Opacity", "Opacity");)

bool MSolidBrush::initialize()
{
    return initializeFields(nullptr);
}

bool MSolidBrush::initializeAsCopyOf(const NReflection::MObject& source)
{
    // The cast is unchecked, so the source must really be an MSolidBrush.
    return initializeFields(&static_cast<const MSolidBrush&>(source));
}

bool MSolidBrush::initializeFields(const MSolidBrush* source)
{
    MAbstractBrush::initialize();
    if (makesField(source, "Color", &MSolidBrush::getColor))
        setColor(MColorParameter::Create("Color", NCore::RGBColor{255, 255, 255, 255}));
    if (makesField(source, "Opacity", &MSolidBrush::getOpacity))
        setOpacity(MDoubleParameter::Create("Opacity", 1.0, 0.0, 1.0, 0.01, false));
    return true;
}

QBrush MSolidBrush::getBrush(const QSizeF&, const TaskShared& task)
{
    QBrush brush;
    // The fallbacks here repeat the defaults in initializeFields, opaque white at opacity 1.0;
    // change both together.
    const double opacity = PaintParameters::valueOf(getOpacity(), task, 1.0);
    const NCore::RGBColor colour =
        PaintParameters::valueOf(getColor(), task, NCore::RGBColor{255, 255, 255, 255});
    brush.setStyle(Qt::SolidPattern);
    brush.setColor(PaintColor::of(colour, opacity));
    return brush;
}

} // namespace NImage
