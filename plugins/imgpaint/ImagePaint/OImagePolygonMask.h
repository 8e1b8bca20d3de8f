#pragma once

#include "ImagePaint/MImageMask.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

#define OImagePolygonMask_FIELDS(F, C) F(C, OBJECT, PointCnt, NProcess::MIntegerParameter)

// "Polygon Mask": keeps a regular polygon of "PointCnt" corners stretched to the mask box.
class OImagePolygonMask : public MImageMask
{
    ZAVREK_CLASS(OImagePolygonMask, MImageMask, OImagePolygonMask_FIELDS)

public:
    bool initialize() override;
    bool drawMaskShape(const TaskShared& task, QPainter& painter, const QSizeF& box) override;
    bool drawsShapeInBands() const override { return true; }
};

} // namespace NImage
