/*
 * Describes a rectangular border by two outlines and four side thicknesses. initialize and
 * initializeAsCopyOf both go through initializeFrom, which creates the parameters that are not
 * taken from a source. At painting time outerPath and innerPath build their outlines with the
 * shared roundedBox, each with its own roundness, while getInsets turns the thicknesses from
 * percent into pixels.
 */
#include "ImagePaint/OImageRectBorder.h"

#include "Core/FloatingPoint.h"
#include "ImagePaint/PaintParameters.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using NProcess::MDoubleParameter;
using NProcess::MRectangleParameter;

ZAVREK_DEFINE_CLASS(
    OImageRectBorder, "MImageShapeBorder", ZAVREK_NO_FIELDS,
    PaintParameters::describeOperation(type, "Rectangle Border");
    addShapeField(type, "BorderSize", "MRectangleParameter", &OImageRectBorder::private_getBorderSize,
                  &OImageRectBorder::private_setBorderSize, "Border Size");
    addShapeField(type, "OuterRoundness", "MDoubleParameter", &OImageRectBorder::private_getOuterRoundness,
                  &OImageRectBorder::private_setOuterRoundness, "Outer Roundness");
    addShapeField(type, "InnerRoundness", "MDoubleParameter", &OImageRectBorder::private_getInnerRoundness,
                  &OImageRectBorder::private_setInnerRoundness, "Inner Roundness");
    addOverlayField(type);)

ZAVREK_DEFINE_MEMBERS(OImageRectBorder_MEMBERS, OImageRectBorder)

bool OImageRectBorder::initialize()
{
    return initializeFrom(nullptr);
}

// The cast is unchecked, so source must really be an OImageRectBorder.
bool OImageRectBorder::initializeAsCopyOf(const NReflection::MObject& source)
{
    return initializeFrom(&static_cast<const OImageRectBorder&>(source));
}

// A null source means a fresh object. The base part runs first with the same source, then
// makesField decides for each parameter whether a new one is created here.
bool OImageRectBorder::initializeFrom(const OImageRectBorder* source)
{
    MImageShapeBorder::initializeFrom(source);
    if (makesField(source, "BorderSize", &OImageRectBorder::getBorderSize))
        setBorderSize(MRectangleParameter::Create("BorderSize", NCore::Rectangle{5.0, 5.0, 5.0, 5.0},
                                                  NCore::Rectangle{0.0, 0.0, 0.0, 0.0},
                                                  NCore::Rectangle{100.0, 100.0, 100.0, 100.0}, 0.1));
    if (makesField(source, "OuterRoundness", &OImageRectBorder::getOuterRoundness))
        setOuterRoundness(MDoubleParameter::Create("OuterRoundness", 0.0, 0.0, 100.0, 0.1, false));
    if (makesField(source, "InnerRoundness", &OImageRectBorder::getInnerRoundness))
        setInnerRoundness(MDoubleParameter::Create("InnerRoundness", 0.0, 0.0, 100.0, 0.1, false));
    return true;
}

QPainterPath OImageRectBorder::roundedBox(const TaskShared& task, const QSizeF& size, double roundness)
{
    const auto input = getInputImage(task);
    if (!input || !input->getImage())
        return QPainterPath();
    // The test below is written as !(w > 0.0) so that it turns away NaN as well as zero and
    // negative sizes.
    const double w = size.width();
    const double h = size.height();
    // Borders thicker than the image leave a box turned inside out: there is no hole to cut.
    if (!(w > 0.0) || !(h > 0.0))
        return QPainterPath();
    QPainterPath path;
    const QRectF box(0.0, 0.0, w, h);
    // Roundness within about 0.001 of zero takes the plain rectangle. Otherwise the vertical
    // percentage is scaled by w / h to keep corners circular, as Qt measures each radius against
    // half of its own side: for 200 by 100 and roundness 20, 20 percent of 100 and 40 percent of
    // 50 both give 20.
    if (NCore::FloatingPoint::DoubleAlmostEqual(roundness, 0.0, 0.001, 0.001))
        path.addRect(box);
    else
        path.addRoundedRect(box, roundness, roundness * w / h, Qt::RelativeSize);
    return path;
}

QPainterPath OImageRectBorder::outerPath(const TaskShared& task, const QSizeF& size)
{
    return roundedBox(task, size, PaintParameters::valueOf(getOuterRoundness(), task, 0.0));
}

// The percentage refers to the size passed in, so equal roundness does not mean equal radii: 20
// percent gives 20 on a box 200 wide but 16 on one 160 wide.
QPainterPath OImageRectBorder::innerPath(const TaskShared& task, const QSizeF& size)
{
    return roundedBox(task, size, PaintParameters::valueOf(getInnerRoundness(), task, 0.0));
}

BorderInsets OImageRectBorder::getInsets(const TaskShared& task)
{
    const NCore::Rectangle sides =
        PaintParameters::valueOf(getBorderSize(), task, NCore::Rectangle{5.0, 5.0, 5.0, 5.0});
    // Top and bottom use the width as well, which makes equal percentages equally thick on all
    // sides: on an 800 by 400 image, 5 percent is 40 pixels everywhere.
    const double unit = getImageSize(task).width() / 100.0;
    return BorderInsets{sides.x * unit, sides.y * unit, sides.width * unit, sides.height * unit};
}

} // namespace NImage
