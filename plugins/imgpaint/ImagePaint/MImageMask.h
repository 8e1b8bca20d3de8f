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

    // The concrete masks' fields "Scale", "Smoothness" and "ApplyToObjectLayer", after their own.
    static void defineMaskFields(const std::shared_ptr<NReflection::MType>& type);

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
