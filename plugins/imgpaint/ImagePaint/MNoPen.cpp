/*
 * Supplies the outline choice that draws no line, with a label parameter as its single setting.
 */
#include "ImagePaint/MNoPen.h"

#include "ImagePaint/PaintParameters.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_CLASS(MNoPen, "MAbstractPen", MNoPen_FIELDS,
                    PaintParameters::describeKind(type, "No Outline", "/icons/image/pen-nopen.png");
                    PaintParameters::labelField(type, "NoPenLabel", std::string());)

bool MNoPen::initialize()
{
    MAbstractPen::initialize();
    setNoPenLabel(NProcess::MLabelParameter::Create("NoPenLabel", "No Outline"));
    return true;
}

QPen MNoPen::getPen(const QSizeF&, const TaskShared&)
{
    // In Qt a width of 0 still draws a one-pixel line, so the style set next is what suppresses
    // the outline.
    QPen pen(QBrush(Qt::black), 0.0);
    pen.setStyle(Qt::NoPen);
    return pen;
}

} // namespace NImage
