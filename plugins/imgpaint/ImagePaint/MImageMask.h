#pragma once

#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

#include <QImage>
#include <QPainter>
#include <QSizeF>

namespace NImage {

#define MImageMask_MEMBERS(F, C)                                                                             \
    F(C, OBJECT, Scale, NProcess::MDoubleParameter)                                                          \
    F(C, OBJECT, Smoothness, NProcess::MDoubleParameter)

// The base of the masks: cuts the image down to a shape. The shape is painted in opaque white on a
// transparent image of the image's size, optionally blurred, and the image's alpha is multiplied by the
// mask's coverage, normalised by its largest alpha so that the most covered part keeps the image's alpha.
//
// Inside an image object the shape follows the object's box (centred, turned with it, inset by "Scale");
// anywhere else it fills the whole image. A subclass only draws its shape into the mask box.
class MImageMask : public MImageFilter
{
    ZAVREK_CLASS(MImageMask, MImageFilter, ZAVREK_NO_FIELDS,
                 MImageMask_MEMBERS(ZAVREK_PRIVATE_MEMBER, MImageMask))

public:
    MImageMask_MEMBERS(ZAVREK_FIELD_DECL, MImageMask)

        bool initialize() override;

    // Draws the shape into the rectangle (0, 0) to the box with the painter as buildMask prepared it.
    virtual bool drawMaskShape(const TaskShared& task, QPainter& painter, const QSizeF& box);
    // Whether drawMaskShape draws from the task's parameters and the painter alone, so that the mask may be
    // painted in row bands at once, each by a painter of its own; the base cannot tell (false).
    virtual bool drawsShapeInBands() const;
    // Paints the mask image for the task's image; the box is the size the shape is drawn at. Where the
    // shape is drawn in bands, the rows it cannot reach are only cleared.
    virtual bool buildMask(const TaskShared& task, QImage& mask, QSizeF& box);
    // Multiplies the image's alpha by the mask's normalised coverage.
    virtual bool applyMask(const TaskShared& task, const QImage& mask);
    // A mask of the frame's own that is cut band by band (cutInBands) reads a pixel's alpha alone: a part
    // of the frame is cut as the whole frame is there. Any other needs the whole picture.
    int regionMargin(const TaskShared& task, const NCore::PixelRect& frame) override;

    // The concrete masks' fields "Scale", "Smoothness" and "ApplyToObjectLayer", after their own.
    static void defineMaskFields(const std::shared_ptr<NReflection::MType>& type);

protected:
    bool doExecute(const TaskShared& task) override;

private:
    // Where the shape is drawn on the mask: the box, and inside an image object the steps that place the
    // box (none on a mask of its own), taken by the painters and by the transform that tells which rows
    // the shape reaches.
    struct Placing
    {
        QSizeF box;
        // Where the image lies in its frame, whose pixels the shape is placed in.
        QPointF origin;
        // An object without extent: the mask covers nothing.
        bool empty = false;
        bool onObject = false;
        QPointF centre;
        double rotate = 0.0;
        QPointF shrink;
        QPointF half;
        template <class Placed> void place(Placed& placed) const
        {
            if (!onObject)
                return;
            placed.translate(centre.x(), centre.y());
            placed.rotate(rotate);
            placed.scale(shrink.x(), shrink.y());
            placed.translate(half.x(), half.y());
        }
    };
    // The rows the shape can reach, with those that antialiasing touches beyond its box.
    struct RowReach
    {
        double top = 0.0;
        double bottom = 0.0;
        bool touches(int first, int last) const { return bottom >= first && top < last; }
    };
    Placing placingOf(const TaskShared& task);
    // The same for a frame of those sides, as a run of a part asks before it runs.
    Placing placingOf(const TaskShared& task, const QSizeF& frame);
    // Whether a row through the middle of the shape holds a wholly covered pixel of the frame's mask, so
    // that the mask's largest alpha is 255 before it is drawn (cutInBands).
    bool middleRowCovered(const TaskShared& task, const Placing& placing, const QSizeF& frame);
    static RowReach rowReachOf(const Placing& placing);
    // Draws the shape on the rows of the mask from firstRow on that the target holds, as one painter of the
    // whole mask draws them.
    void drawRows(const TaskShared& task, const Placing& placing, QImage& target, int firstRow);
    // Cuts the alpha a band of rows at a time, each band drawing its part of the mask and cutting its rows
    // at once, without a mask of the whole image: the pixels applyMask gives with buildMask's mask. False,
    // having changed nothing, where the shape is not drawn in bands or the largest alpha of the mask is not
    // known to be 255 before it is drawn.
    bool cutInBands(const TaskShared& task, const Placing& placing);
};

} // namespace NImage
