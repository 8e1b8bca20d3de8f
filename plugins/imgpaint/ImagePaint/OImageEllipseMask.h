#pragma once

#include "ImagePaint/MImageMask.h"

namespace NImage {

// "Circular Mask": keeps the ellipse inscribed in the mask box.
class OImageEllipseMask : public MImageMask
{
    ZAVREK_CLASS(OImageEllipseMask, MImageMask, ZAVREK_NO_FIELDS)

public:
    bool drawMaskShape(const TaskShared& task, QPainter& painter, const QSizeF& box) override;
    bool drawsShapeInBands() const override { return true; }
};

} // namespace NImage
