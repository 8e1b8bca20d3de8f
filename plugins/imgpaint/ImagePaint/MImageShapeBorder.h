#pragma once

#include "ImagePaint/MImageBorder.h"
#include "Process/MGroupParameter.h"
#include "Process/MObjectChoiceParameter.h"

#include <QBrush>
#include <QPainter>
#include <QPainterPath>

#include <mutex>

namespace NImage {

// Corner coordinates in pixels of the image being processed; the size is right - left by bottom - top.
struct BorderBox
{
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;

    QSizeF size() const { return QSizeF(right - left, bottom - top); }
    // Each value within the painting tolerance of the other's.
    bool almostEquals(const BorderBox& other) const;
};

// The thickness a border takes on each side, in image pixels.
struct BorderInsets
{
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

#define MImageShapeBorder_MEMBERS(F, C)                                                                      \
    F(C, OBJECT, ShapeGroup, NProcess::MGroupParameter)                                                      \
    F(C, OBJECT, FillGroup, NProcess::MGroupParameter)                                                       \
    F(C, OBJECT, Fill, NProcess::MObjectChoiceParameter)

// A border paints a band between an outer and an inner edge with the chosen brush. The shape borders of
// one operation sequence nest: each one's band starts at the hole the one before left, and only the first
// one clears the image outside its outer edge. A subclass gives the two edges for a box at the origin,
// its thickness, and the box its inner edge is placed in.
//
// Previews keep the band's path while the boxes stay and no parameter changes. Parameter changes arrive
// on the thread that reports them while a preview worker may be painting, so the kept path and boxes are
// only read and replaced under their lock; the path itself is always built on a copy.
class MImageShapeBorder : public MImageBorder
{
    ZAVREK_CLASS(MImageShapeBorder, MImageBorder, ZAVREK_NO_FIELDS,
                 MImageShapeBorder_MEMBERS(ZAVREK_PRIVATE_MEMBER, MImageShapeBorder))

public:
    using BorderShared = std::shared_ptr<MImageShapeBorder>;

    MImageShapeBorder_MEMBERS(ZAVREK_FIELD_DECL, MImageShapeBorder)

        bool initialize() override;
    // Every pass is taken; the image is only painted in the first.
    bool acceptsPass(uint64_t pass, const std::shared_ptr<NProcess::MOperationTask>& task) override;
    // The band and the cut lie in the frame's geometry, a pixel's own alone: a part of the frame is painted
    // as the whole frame is there.
    int regionMargin(const TaskShared& task, const NCore::PixelRect& frame) override;
    // The first border of an overlay object cuts the object's layer to its outer edge.
    bool paintFilter(const TaskShared& subTask) override;
    // The band drawn with the object's painter.
    bool paintFilterOverlay(const TaskShared& subTask) override;

    // The edges for a box of that size at (0, 0); the base has none.
    virtual QPainterPath outerPath(const TaskShared& task, const QSizeF& size);
    virtual QPainterPath innerPath(const TaskShared& task, const QSizeF& size);
    // False when there was no band to draw.
    virtual bool paintBorder(const TaskShared& task, QPainter& painter, const QBrush& brush,
                             const BorderShared& self, const BorderBox& innerBox,
                             const BorderShared& outerEdgeBorder, const BorderBox& outerBox);
    // The border painted on the image, at 16 bits a channel where it reaches and not at all elsewhere; with
    // clear, the image outside the outer edge is erased first. True when the image was painted; false, the
    // image untouched, when there was neither a band nor an edge to cut along.
    virtual bool paintBorderOnImage(const TaskShared& task, const NMedia::MImage::Shared& image,
                                    const QBrush& brush, const BorderShared& self, const BorderBox& innerBox,
                                    const BorderShared& outerEdgeBorder, const BorderBox& outerBox,
                                    bool clear);
    // The image erased outside the outer edge, a little inside it too; true when it was painted or there
    // was no edge to cut along.
    virtual bool clipToOuterShape(const TaskShared& task, const NMedia::MImage::Shared& image);
    virtual BorderInsets getInsets(const TaskShared& task);
    // The image box less the insets of every shape border of the sequence up to this one.
    virtual BorderBox getInnerBox(const TaskShared& task);
    // The previous border's inner box, or the whole image for the first.
    virtual BorderBox getOuterBox(const TaskShared& task);

    // The shape border before this one in its sequence; none for the first or outside a sequence.
    BorderShared getPreviousBorder() const;
    // The previous border, or this one.
    BorderShared getOuterEdgeBorder();
    // The shape borders of the sequence holding this one, in order; only this one outside a sequence.
    std::vector<BorderShared> getSequenceBorders() const;

    // The part of the closed path within thickness of its edge.
    static QPainterPath innerBand(const QPainterPath& path, double thickness, Qt::PenJoinStyle join);

    // For the borders whose inner edge lies in their own outer box: the outer edge of that box less the
    // band of borderPercent of the box's width inside it.
    QPainterPath holeInOuterBox(const TaskShared& task, double borderPercent, Qt::PenJoinStyle join);
    // borderPercent of the image's width on every side.
    static BorderInsets uniformInsets(const TaskShared& task, double borderPercent);
    // The concrete borders' fields: each in the group "ShapeGroup", labelled and described by the text;
    // "Overlay" declared again with the paint filter's accessors.
    static void addShapeField(const std::shared_ptr<NReflection::MType>& type, const std::string& name,
                              const std::string& typeName, NReflection::MFieldGetter getter,
                              NReflection::MFieldSetter setter, const std::string& label);
    static void addOverlayField(const std::shared_ptr<NReflection::MType>& type);

protected:
    // The defaults of this level's fields, each only where a copy made from the source takes none (all of
    // them without a source), with the base's.
    bool initializeFrom(const MImageShapeBorder* source);
    bool doExecute(const TaskShared& task) override;
    // Any change of a parameter makes the next preview build its path again.
    bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context) override;

private:
    struct Preparation
    {
        NMedia::MImage::Shared image;
        QBrush brush;
        BorderShared self;
        BorderShared outerEdge;
        BorderBox outerBox;
        BorderBox innerBox;
    };
    // False when the task was told to stop; an empty image when there is nothing to paint.
    bool prepare(const TaskShared& task, Preparation& preparation);
    // The band between the border's edges in image pixels (empty without an edge of its own), built anew or
    // kept from the last preview with the same boxes.
    QPainterPath bandPath(const TaskShared& task, const BorderBox& innerBox,
                          const BorderShared& outerEdgeBorder, const BorderBox& outerBox);
    static void drawBand(QPainter& painter, const QBrush& brush, const QPainterPath& band);
    // The part of an image of the size outside the border's outer edge; empty without an outer edge.
    QPainterPath outsidePath(const TaskShared& task, const QSizeF& size);
    // What a cut erases: the outside, and its outline with a pen of the width.
    struct Cut
    {
        QPainterPath outside;
        double penWidth = 0.0;
    };
    Cut cutOf(const TaskShared& task, const QSizeF& size, double penWidth);
    static void clearOutside(QPainter& painter, const Cut& cut);

    // Not copied with the border: a copy builds its own.
    std::mutex m_cacheLock;
    QPainterPath m_cachedPath;
    BorderBox m_cachedInnerBox;
    BorderBox m_cachedOuterBox;
};

} // namespace NImage
