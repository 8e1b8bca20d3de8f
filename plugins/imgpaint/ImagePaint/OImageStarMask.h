#pragma once

#include "ImagePaint/MImageMask.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

#define OImageStarMask_FIELDS(F, C)                                                                          \
    F(C, OBJECT, PointCnt, NProcess::MIntegerParameter) F(C, OBJECT, Radius, NProcess::MDoubleParameter)

// "Star Mask": keeps a star of "PointCnt" points, its inner corners at "Radius" percent of the outer
// radius, stretched to the mask box.
class OImageStarMask : public MImageMask
{
    ZAVREK_CLASS(OImageStarMask, MImageMask, OImageStarMask_FIELDS)

public:
    bool initialize() override;
    bool drawMaskShape(const TaskShared& task, QPainter& painter, const QSizeF& box) override;
    bool drawsShapeInBands() const override { return true; }
};

} // namespace NImage
