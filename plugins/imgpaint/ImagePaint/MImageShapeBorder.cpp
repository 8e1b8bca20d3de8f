/*
 * Paints the borders of a picture, each nested in the one before it in the operation sequence, and
 * cuts away what lies outside the first border's shape. Subclasses give the shape through
 * outerPath and innerPath and the room it takes through getInsets; the code here sums the insets
 * into boxes and joins two edges into a band that is filled with the chosen brush. prepare gathers
 * image, brush and boxes for three ways in: doExecute cuts and paints on the image, paintFilter
 * makes the cut alone, and paintFilterOverlay draws the band on the context's painter. Previews
 * share a cached band path, guarded by m_cacheLock.
 */
#include "ImagePaint/MImageShapeBorder.h"

#include "Core/FloatingPoint.h"
#include "ImagePaint/FramePainting.h"
#include "ImagePaint/MAbstractBrush.h"
#include "ImagePaint/MGradientBrush.h"
#include "ImagePaint/MNoBrush.h"
#include "ImagePaint/MPatternBrush.h"
#include "ImagePaint/MSolidBrush.h"
#include "ImagePaint/MTextureBrush.h"
#include "ImagePaint/ObjectFields.h"
#include "ImagePaint/PaintContextItems.h"
#include "ImagePaint/PaintParameters.h"
#include "ImagePaint/PreviewOutline.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationSequence.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBitField.h"

#include <QPainterPathStroker>

#include <algorithm>

namespace NImage {

using namespace NReflection;
using NProcess::MGroupParameter;
using NProcess::MObjectChoiceParameter;

namespace {

// Keeps the "Fill" group so that the choice of brush can be placed in it; the result for the
// "Shape" group is dropped, as subclasses reach that group through addShapeField.
void defineShapeBorderFields(const std::shared_ptr<MType>& type)
{
    MGroupParameter::Class();
    MObjectChoiceParameter::Class();
    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
    PaintParameters::describeOperation(type, "Border");
    (void)ObjectFields::groupOf(type, "ShapeGroup", &MImageShapeBorder::private_getShapeGroup,
                                &MImageShapeBorder::private_setShapeGroup, "Shape");
    const auto fill = ObjectFields::groupOf(type, "FillGroup", &MImageShapeBorder::private_getFillGroup,
                                            &MImageShapeBorder::private_setFillGroup, "Fill");
    (void)ObjectFields::addField(type, "Fill", "MObjectChoiceParameter", &MImageShapeBorder::private_getFill,
                                 &MImageShapeBorder::private_setFill, std::string(), fill);
}

bool almostEqual(double a, double b)
{
    return NCore::FloatingPoint::DoubleAlmostEqual(a, b, 0.001, 0.001);
}

// Where the border's sequence is found: through the lists that hold it, as the framework finds a
// sub-operation's object, else the sequence it was last placed in.
std::shared_ptr<NProcess::MOperationSequence> holdingSequence(const NProcess::MOperation& operation)
{
    // The border's owner is a list and the list's owner may be the sequence. When either link is
    // missing or of another type, the remembered sequence below is used, which the caller must
    // still test for null.
    if (const auto list = operation.getOwner())
        if (const auto sequence = std::dynamic_pointer_cast<NProcess::MOperationSequence>(list->getOwner()))
            return sequence;
    return operation.getOperationSequence();
}

} // namespace

ZAVREK_DEFINE_CLASS(MImageShapeBorder, "MImageBorder", ZAVREK_NO_FIELDS, defineShapeBorderFields(type);)

ZAVREK_DEFINE_MEMBERS(MImageShapeBorder_MEMBERS, MImageShapeBorder)

bool BorderBox::almostEquals(const BorderBox& other) const
{
    // bandPath uses this to tell whether a cached path still fits. All four sides must agree, so a
    // box that has moved without changing its size counts as different.
    return almostEqual(left, other.left) && almostEqual(top, other.top) && almostEqual(right, other.right) &&
           almostEqual(bottom, other.bottom);
}

bool MImageShapeBorder::initialize()
{
    return initializeFrom(nullptr);
}

// Each parameter is made only where makesField asks for it. "Fill" comes last because its early
// return skips building the whole set of brushes.
bool MImageShapeBorder::initializeFrom(const MImageShapeBorder* source)
{
    MImageBorder::initializeFrom(source);
    if (makesField(source, "ShapeGroup", &MImageShapeBorder::getShapeGroup))
        setShapeGroup(MGroupParameter::Create("ShapeGroup", true));
    if (makesField(source, "FillGroup", &MImageShapeBorder::getFillGroup))
        setFillGroup(MGroupParameter::Create("FillGroup", false));
    if (!makesField(source, "Fill", &MImageShapeBorder::getFill))
        return true;
    // The order of this list matters to the number passed to the choice below: counted from zero,
    // 1 is the solid brush, whose colour has just been set to black. A brush put in front of it
    // would shift that.
    auto brushes = MObjectVector::Create();
    brushes->addItem(MNoBrush::Create());
    auto solid = MSolidBrush::Create();
    if (const auto colour = solid->getColor())
        colour->setValue(NCore::RGBColor{0.0, 0.0, 0.0, 255.0});
    brushes->addItem(solid);
    brushes->addItem(MGradientBrush::Create());
    brushes->addItem(MPatternBrush::Create());
    brushes->addItem(MTextureBrush::Create());
    setFill(MObjectChoiceParameter::Create("Fill", 1, brushes, MObjectVector::Create()));
    return true;
}

// Lets every pass in, so doExecute has to turn the overlay pass away itself.
bool MImageShapeBorder::acceptsPass(uint64_t, const std::shared_ptr<NProcess::MOperationTask>&)
{
    return true;
}

// The result is never empty and always holds this border: one that is in no sequence, or is not
// found among its members, stands alone. getInnerBox relies on that to end its sum at this border.
// The border must be owned by a shared_ptr, as shared_from_this needs one.
std::vector<MImageShapeBorder::BorderShared> MImageShapeBorder::getSequenceBorders() const
{
    std::vector<BorderShared> borders;
    const auto sequence = holdingSequence(*this);
    const auto members = sequence ? sequence->getOperationsOfType(MImageShapeBorder::Class()) : nullptr;
    if (members)
        for (const auto& operation : members->getItems())
            if (auto border = std::dynamic_pointer_cast<MImageShapeBorder>(operation))
                borders.push_back(border);
    const bool listed = std::any_of(borders.begin(), borders.end(),
                                    [this](const BorderShared& border) { return border.get() == this; });
    if (!listed)
        borders.assign(1, std::const_pointer_cast<MImageShapeBorder>(
                              std::static_pointer_cast<const MImageShapeBorder>(shared_from_this())));
    return borders;
}

// For borders A, B, C, asking C gives B. The search starts at index 1, so the first border, like
// one that stands alone, gets null, which callers take as the sign that it is the outermost.
MImageShapeBorder::BorderShared MImageShapeBorder::getPreviousBorder() const
{
    const auto borders = getSequenceBorders();
    for (size_t i = 1; i < borders.size(); ++i)
        if (borders[i].get() == this)
            return borders[i - 1];
    return nullptr;
}

// Names the border whose edge bounds the band from outside; an answer of this border itself tells
// bandPath to use its own outer path.
MImageShapeBorder::BorderShared MImageShapeBorder::getOuterEdgeBorder()
{
    const auto previous = getPreviousBorder();
    return previous ? previous : This();
}

// getInnerBox adds this up for each border as far as the one asked, so a larger answer here also
// pushes every later border inwards.
BorderInsets MImageShapeBorder::getInsets(const TaskShared&)
{
    return BorderInsets();
}

// The hole left by the previous border is the room this one gets, so neighbouring bands meet
// without a gap; the outermost border gets the whole image.
BorderBox MImageShapeBorder::getOuterBox(const TaskShared& task)
{
    if (const auto previous = getPreviousBorder())
        return previous->getInnerBox(task);
    const QSizeF size = getImageSize(task);
    return BorderBox{0.0, 0.0, size.width(), size.height()};
}

// Takes the insets of every border up to and including this one off the image. With uniform insets
// of 5 and then 10 percent on a 200 by 100 image, the first inner box runs from (10, 10) to (190,
// 90), and the second from (30, 30) to (170, 70).
BorderBox MImageShapeBorder::getInnerBox(const TaskShared& task)
{
    const QSizeF size = getImageSize(task);
    BorderBox box{0.0, 0.0, size.width(), size.height()};
    for (const auto& border : getSequenceBorders()) {
        const BorderInsets insets = border->getInsets(task);
        box.left += insets.left;
        box.top += insets.top;
        box.right -= insets.right;
        box.bottom -= insets.bottom;
        if (border.get() == this)
            break;
    }
    return box;
}

// An empty outer path stands for "no shape": bandPath then gives no band and outsidePath nothing
// to cut, so the image is left alone.
QPainterPath MImageShapeBorder::outerPath(const TaskShared&, const QSizeF&)
{
    return QPainterPath();
}

QPainterPath MImageShapeBorder::innerPath(const TaskShared&, const QSizeF&)
{
    return QPainterPath();
}

// A stroke lies half on each side of its path. It is made twice as wide and then held to the
// shape, so a thickness of 5 strokes 10 wide and keeps the 5 that fall inside.
QPainterPath MImageShapeBorder::innerBand(const QPainterPath& path, double thickness, Qt::PenJoinStyle join)
{
    QPainterPathStroker stroker;
    stroker.setJoinStyle(join);
    const float width = static_cast<float>(thickness);
    stroker.setWidth(width * 2.0f);
    return stroker.createStroke(path).intersected(path);
}

// The percentage is taken of the outer box's width, whereas uniformInsets takes it of the image's
// width. The two agree for the outermost border, but a nested one has a narrower box and so gets a
// thinner band here.
QPainterPath MImageShapeBorder::holeInOuterBox(const TaskShared& task, double borderPercent,
                                               Qt::PenJoinStyle join)
{
    const QSizeF size = getOuterBox(task).size();
    const QPainterPath outer = outerPath(task, size);
    const double thickness = borderPercent / 100.0 * size.width();
    // Written as a negated comparison so that a thickness that is not a number ends here too,
    // along with zero and negative ones: no band, and the hole is the full shape.
    if (!(thickness > 0.0))
        return outer;
    // Every point of a shape lies within half the smaller side of its bounds from its edge: a band that
    // thick leaves no hole. The stroker is not asked, as a stroke much wider than the shape comes back
    // empty and would leave the whole shape as the hole.
    const QRectF bounds = outer.boundingRect();
    // For a shape with bounds of 200 by 100, a thickness of 20 gives 40 against 100 and leaves a
    // hole; at 50 the test reads 100 against 100 and the hole is gone.
    if (2.0 * thickness >= std::min(bounds.width(), bounds.height()))
        return QPainterPath();
    return outer.subtracted(innerBand(outer, thickness, join));
}

// All four sides use the width, which keeps the border equally thick on a picture that is not
// square: 5 percent of a 400 by 200 image is 20 on each side.
BorderInsets MImageShapeBorder::uniformInsets(const TaskShared& task, double borderPercent)
{
    const double inset = getImageSize(task).width() * borderPercent / 100.0;
    return BorderInsets{inset, inset, inset, inset};
}

// The group's name, accessors and label repeat those in defineShapeBorderFields and have to change
// together with them.
void MImageShapeBorder::addShapeField(const std::shared_ptr<MType>& type, const std::string& name,
                                      const std::string& typeName, MFieldGetter getter, MFieldSetter setter,
                                      const std::string& label)
{
    const auto group = ObjectFields::groupOf(type, "ShapeGroup", &MImageShapeBorder::private_getShapeGroup,
                                             &MImageShapeBorder::private_setShapeGroup, "Shape");
    (void)ObjectFields::addField(type, name, typeName, getter, setter, label, group);
}

// The value is held by the paint filter's own "Overlay" accessors; this merely offers it among the
// shape's fields.
void MImageShapeBorder::addOverlayField(const std::shared_ptr<MType>& type)
{
    addShapeField(type, "Overlay", "MBooleanParameter", &MImagePaintFilter::private_getOverlay,
                  &MImagePaintFilter::private_setOverlay, "Overlay");
}

// False means the task was interrupted. True does not promise an image: without one the
// preparation stays as it was handed in, so each caller tests the image before using the rest.
bool MImageShapeBorder::prepare(const TaskShared& task, Preparation& preparation)
{
    const auto image = getOutputImage(task);
    if (!image || !image->getImage())
        return true;
    const QSizeF size = getImageSize(task);
    const auto fill = getFill();
    const auto brush =
        std::dynamic_pointer_cast<MAbstractBrush>(fill ? fill->getValue(getOperationContext(task)) : nullptr);
    // Asked before the boxes and the brush are worked out, so an interrupted preview is spared
    // that work.
    if (PreviewOutline::interrupted(task))
        return false;
    preparation.self = This();
    preparation.outerEdge = getOuterEdgeBorder();
    preparation.outerBox = getOuterBox(task);
    preparation.innerBox = getInnerBox(task);
    // A choice without a brush paints no band; the first border still cuts the image.
    preparation.brush = brush ? brush->getBrush(size, task) : QBrush();
    preparation.image = image;
    return true;
}

// A missing image and the overlay pass both count as success with nothing painted. The result of
// the painting is dropped, since a border without edges is no failure. Only the outermost border
// cuts: a later one cutting along its own shape could erase bands painted before it.
bool MImageShapeBorder::doExecute(const TaskShared& task)
{
    Preparation p;
    if (!prepare(task, p))
        return false;
    if (!p.image)
        return true;
    if (isOverlayPass(task))
        return true;
    (void)paintBorderOnImage(task, p.image, p.brush, p.self, p.innerBox, p.outerEdge, p.outerBox,
                             !getPreviousBorder());
    return true;
}

// Makes the cut and no band; the band is left to paintFilterOverlay. Nested borders have nothing
// to do here.
bool MImageShapeBorder::paintFilter(const TaskShared& subTask)
{
    Preparation p;
    if (!prepare(subTask, p))
        return false;
    if (p.image && !getPreviousBorder())
        (void)clipToOuterShape(subTask, p.image);
    return true;
}

bool MImageShapeBorder::paintFilterOverlay(const TaskShared& subTask)
{
    Preparation p;
    if (!prepare(subTask, p))
        return false;
    if (!p.image)
        return true;
    if (QPainter* painter = PaintContextItems::getContextPainter(subTask))
        (void)paintBorder(subTask, *painter, p.brush, p.self, p.innerBox, p.outerEdge, p.outerBox);
    return true;
}

// Answers whether there is a band, not whether anything became visible: a brush that paints
// nothing still gives true.
bool MImageShapeBorder::paintBorder(const TaskShared& task, QPainter& painter, const QBrush& brush,
                                    const BorderShared&, const BorderBox& innerBox,
                                    const BorderShared& outerEdgeBorder, const BorderBox& outerBox)
{
    const QPainterPath band = bandPath(task, innerBox, outerEdgeBorder, outerBox);
    drawBand(painter, brush, band);
    return !band.isEmpty();
}

// Leaves its hints, pen and brush set on the painter, even for an empty band; a caller that needs
// the old state has to save it. There is no pen, as an outline would spill over both edges of the
// band.
void MImageShapeBorder::drawBand(QPainter& painter, const QBrush& brush, const QPainterPath& band)
{
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(QPen(Qt::NoPen));
    painter.setBrush(brush);
    if (!band.isEmpty())
        painter.drawPath(band);
}

// In a preview the last path is reused while both boxes stay the same. An empty path counts as
// nothing cached and is built again. The lock is held just for the copying, never while the paths
// are built, so two tasks may both build one; path and boxes are stored under one lock so that
// they always belong together.
QPainterPath MImageShapeBorder::bandPath(const TaskShared& task, const BorderBox& innerBox,
                                         const BorderShared& outerEdgeBorder, const BorderBox& outerBox)
{
    const bool preview = isPreview(task);
    QPainterPath path;
    bool boxesKept = false;
    if (preview) {
        const std::lock_guard<std::mutex> lock(m_cacheLock);
        path = m_cachedPath;
        boxesKept = innerBox.almostEquals(m_cachedInnerBox) && outerBox.almostEquals(m_cachedOuterBox);
    }
    if (!path.isEmpty() && boxesKept)
        return path;
    const QSizeF outerSize = outerBox.size();
    // A nested border takes the previous one's inner path at the size of the outer box, which is
    // that border's inner box, so both bands share the same edge.
    const bool ownEdge = !outerEdgeBorder || outerEdgeBorder.get() == this;
    path = outerPath(task, outerSize);
    // A border without a shape of its own (a shape file not chosen yet) has no band: nested in another one
    // it would otherwise fill the whole hole it was given.
    if (!ownEdge && !path.isEmpty())
        path = outerEdgeBorder->innerPath(task, outerSize);
    // Both edges are built from the origin and moved to their boxes here. The inner one becomes a
    // hole through the odd-even fill, Qt's default for a path; an outer path set to winding fill
    // could have its hole painted over.
    if (!path.isEmpty()) {
        path.translate(outerBox.left, outerBox.top);
        QPainterPath inner = innerPath(task, innerBox.size());
        inner.translate(innerBox.left, innerBox.top);
        path.addPath(inner);
    }
    if (preview) {
        const std::lock_guard<std::mutex> lock(m_cacheLock);
        m_cachedPath = path;
        m_cachedInnerBox = innerBox;
        m_cachedOuterBox = outerBox;
    }
    return path;
}

// Under the odd-even fill the rectangle and the shape together cover just what lies between them:
// a corner outside an ellipse is enclosed once and filled, its centre is enclosed twice and left
// out.
QPainterPath MImageShapeBorder::outsidePath(const TaskShared& task, const QSizeF& size)
{
    const QPainterPath outer = outerPath(task, size);
    // Without an outer edge (a shape file not chosen yet) there is nothing to cut along: the image stays.
    if (outer.isEmpty())
        return QPainterPath();
    QPainterPath outside;
    outside.addRect(QRectF(QPointF(0.0, 0.0), size));
    outside.addPath(outer);
    return outside;
}

MImageShapeBorder::Cut MImageShapeBorder::cutOf(const TaskShared& task, const QSizeF& size, double penWidth)
{
    return Cut{outsidePath(task, size), penWidth};
}

// DestinationOut takes away the image's alpha by the alpha of what is drawn, so the white matters
// only for being opaque. The pen runs along the edge and clears half its width inside the shape as
// well. Saving and restoring keeps the erasing mode away from whatever the painter draws next.
void MImageShapeBorder::clearOutside(QPainter& painter, const Cut& cut)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(QPen(QBrush(QColor(255, 255, 255, 255)), cut.penWidth));
    painter.setBrush(QBrush(QColor(255, 255, 255, 255), Qt::SolidPattern));
    painter.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    // Each call draws a path of its own: drawing fills caches of a path, and strips are drawn on several
    // threads at once.
    painter.drawPath(FramePainting::ownCopy(cut.outside));
    painter.restore();
}

namespace {

// A border and its cut lie along the picture's sides: tiles narrower than the painting's own leave the
// middle of the strips between the top and the bottom out (the pixels are the same at any tile side).
constexpr int BorderTileSide = 64;

} // namespace

bool MImageShapeBorder::paintBorderOnImage(const TaskShared& task, const NMedia::MImage::Shared& image,
                                           const QBrush& brush, const BorderShared&,
                                           const BorderBox& innerBox, const BorderShared& outerEdgeBorder,
                                           const BorderBox& outerBox, bool clear)
{
    if (!image || !image->getImage())
        return false;
    // The paths are the frame's; the image may be a part of it.
    const QSizeF frame = getImageSize(task);
    const QRect whole(QPoint(0, 0), frame.toSize());
    // A default cut has an empty path, which the tests below read as "do not cut".
    const Cut cut = clear ? cutOf(task, frame, 1.0) : Cut();
    const QPainterPath band = bandPath(task, innerBox, outerEdgeBorder, outerBox);
    // A border without edges leaves the image as it was.
    if (cut.outside.isEmpty() && band.isEmpty())
        return false;
    // An image without alpha is opaque; after a border it has an alpha channel that the cut and the band
    // write into.
    (void)image->addAlphaChannel();
    // The band and the cut reach the edges of the image alone: the rest keeps its pixels as they are.
    return FramePainting::paint(
        image, whole,
        [&](QPainter& painter, const QRect&) {
            // The cut has to come before the band: its pen of width 1 reaches half a pixel into
            // the shape, which the band then covers. In the other order it would eat into the
            // band's outer edge.
            if (!cut.outside.isEmpty())
                clearOutside(painter, cut);
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
            drawBand(painter, brush, FramePainting::ownCopy(band));
        },
        {FramePainting::Reach{cut.outside, cut.penWidth}, FramePainting::Reach{band, 0.0}}, BorderTileSide);
}

// Fits the shape to the image's own size rather than to getImageSize, as the painting above does.
// The pen of width 4 clears two pixels inside the edge, against half a pixel there. A shape
// without an edge is a success with nothing cut; a missing image gives false.
bool MImageShapeBorder::clipToOuterShape(const TaskShared& task, const NMedia::MImage::Shared& image)
{
    if (!image || !image->getImage())
        return false;
    const QRect whole(0, 0, static_cast<int>(image->getWidth()), static_cast<int>(image->getHeight()));
    const Cut cut = cutOf(task, QSizeF(whole.size()), 4.0);
    if (cut.outside.isEmpty())
        return true;
    (void)image->addAlphaChannel();
    return FramePainting::paint(
        image, whole, [&](QPainter& painter, const QRect&) { clearOutside(painter, cut); },
        {FramePainting::Reach{cut.outside, cut.penWidth}}, BorderTileSide);
}

// The cut and the band change a pixel without reading its neighbours, so no extra rim is asked
// for.
int MImageShapeBorder::regionMargin(const TaskShared&, const NCore::PixelRect&)
{
    return 0;
}

// Any parameter may change the shape, so all of them drop the cached path. The cached boxes can
// stay, as bandPath rebuilds whenever the path is empty. The lock is needed because a preview may
// be copying the path at that moment.
bool MImageShapeBorder::doParameterChanged(const ParameterShared&, const ContextShared&)
{
    const std::lock_guard<std::mutex> lock(m_cacheLock);
    m_cachedPath = QPainterPath();
    return true;
}

} // namespace NImage
