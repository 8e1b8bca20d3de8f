#pragma once

#include "ImagePaint/OImageShape.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

#define OImagePolygon_MEMBERS(F, C) F(C, OBJECT, PointCnt, NProcess::MIntegerParameter)

// "Polygon": a regular polygon of "PointCnt" corners stretched to the box.
class OImagePolygon : public OImageShape
{
    ZAVREK_CLASS(OImagePolygon, OImageShape, ZAVREK_NO_FIELDS,
                 OImagePolygon_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImagePolygon))

public:
    OImagePolygon_MEMBERS(ZAVREK_FIELD_DECL, OImagePolygon)

        bool initialize() override;
    QPainterPath buildPath(const TaskShared& task, const QSizeF& size) override;
};

} // namespace NImage
