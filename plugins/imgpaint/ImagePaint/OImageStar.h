#pragma once

#include "ImagePaint/OImageShape.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

#define OImageStar_MEMBERS(F, C)                                                                             \
    F(C, OBJECT, PointCnt, NProcess::MIntegerParameter)                                                      \
    F(C, OBJECT, Radius, MDoubleParameter)

// "Star": "PointCnt" tips, the inner corners at "Radius" percent of the outer radius, stretched to the box.
class OImageStar : public OImageShape
{
    ZAVREK_CLASS(OImageStar, OImageShape, ZAVREK_NO_FIELDS,
                 OImageStar_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageStar))

public:
    OImageStar_MEMBERS(ZAVREK_FIELD_DECL, OImageStar)

        bool initialize() override;
    QPainterPath buildPath(const TaskShared& task, const QSizeF& size) override;
};

} // namespace NImage
