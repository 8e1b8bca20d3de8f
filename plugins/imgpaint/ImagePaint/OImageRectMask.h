#pragma once

#include "ImagePaint/MImageMask.h"

namespace NImage {

#define OImageRectMask_FIELDS(F, C) F(C, OBJECT, Roundness, NProcess::MDoubleParameter)

// "Rectangle Mask": keeps the mask box, its corners rounded by "Roundness" percent.
class OImageRectMask : public MImageMask
{
    ZAVREK_CLASS(OImageRectMask, MImageMask, OImageRectMask_FIELDS)

public:
    bool initialize() override;
    bool drawMaskShape(const TaskShared& task, QPainter& painter, const QSizeF& box) override;
    bool drawsShapeInBands() const override { return true; }
};

} // namespace NImage
