#pragma once

#include "ImagePaint/MImageInsetBorder.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

#define OImagePolygonBorder_MEMBERS(F, C) F(C, OBJECT, PointCnt, NProcess::MIntegerParameter)

// "Polygon Border": the regular polygon of PointCnt corners stretched to its box.
class OImagePolygonBorder : public MImageInsetBorder
{
    ZAVREK_CLASS(OImagePolygonBorder, MImageInsetBorder, ZAVREK_NO_FIELDS,
                 OImagePolygonBorder_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImagePolygonBorder))

public:
    OImagePolygonBorder_MEMBERS(ZAVREK_FIELD_DECL, OImagePolygonBorder)

        bool initialize() override;
    QPainterPath outerPath(const TaskShared& task, const QSizeF& size) override;
};

} // namespace NImage
