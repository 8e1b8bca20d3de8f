/*
 * Supplies the fill choice that leaves a shape's interior unpainted, with a label parameter as its
 * single setting.
 */
#include "ImagePaint/MNoBrush.h"

#include "ImagePaint/PaintParameters.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_CLASS(MNoBrush, "MAbstractBrush", MNoBrush_FIELDS,
                    PaintParameters::describeKind(type, "Transparent", "/icons/image/brush-transparent.png");
                    PaintParameters::labelField(type, "NoFillLabel", std::string());)

bool MNoBrush::initialize()
{
    MAbstractBrush::initialize();
    setNoFillLabel(NProcess::MLabelParameter::Create("NoFillLabel", "No Fill"));
    return true;
}

QBrush MNoBrush::getBrush(const QSizeF&, const TaskShared&)
{
    // A default QBrush already has this style; setting it states the result outright, and neither
    // box size nor task plays a part.
    QBrush brush;
    brush.setStyle(Qt::NoBrush);
    return brush;
}

} // namespace NImage
