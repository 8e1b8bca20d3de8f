/*
 * Makes a border whose band lies inside the shape's outer box, with one BorderSize for both the
 * hole that innerPath cuts and the insets that getInsets reports.
 */
#include "ImagePaint/MImageInsetBorder.h"

#include "ImagePaint/PaintParameters.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_MEMBERS(MImageInsetBorder_MEMBERS, MImageInsetBorder)

namespace {

// Shared by innerPath and getInsets, so that both fall back to the same width.
constexpr double kDefaultBorderSize = 5.0;

} // namespace

void MImageInsetBorder::addBorderSizeField(const std::shared_ptr<NReflection::MType>& type)
{
    addShapeField(type, "BorderSize", "MDoubleParameter", &MImageInsetBorder::private_getBorderSize,
                  &MImageInsetBorder::private_setBorderSize, "Border Size");
}

Qt::PenJoinStyle MImageInsetBorder::bandJoin() const
{
    return Qt::RoundJoin;
}

QPainterPath MImageInsetBorder::innerPath(const TaskShared& task, const QSizeF&)
{
    // Whatever size the caller gives: the hole always lies in this border's own outer box.
    return holeInOuterBox(task, PaintParameters::valueOf(getBorderSize(), task, kDefaultBorderSize),
                          bandJoin());
}

BorderInsets MImageInsetBorder::getInsets(const TaskShared& task)
{
    return uniformInsets(task, PaintParameters::valueOf(getBorderSize(), task, kDefaultBorderSize));
}

// The whole outer box, not reduced by getInsets: the band's width shows in the hole of innerPath
// instead.
BorderBox MImageInsetBorder::getInnerBox(const TaskShared& task)
{
    return getOuterBox(task);
}

} // namespace NImage
