#pragma once

#include "ImagePaint/MImageInsetBorder.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

#define OImageStarBorder_MEMBERS(F, C)                                                                       \
    F(C, OBJECT, PointCnt, NProcess::MIntegerParameter)                                                      \
    F(C, OBJECT, Radius, NProcess::MDoubleParameter)

// "Star Border": a star of PointCnt points whose inner corners lie at Radius percent of the outer radius,
// stretched to its box; its band keeps the corners sharp.
class OImageStarBorder : public MImageInsetBorder
{
    ZAVREK_CLASS(OImageStarBorder, MImageInsetBorder, ZAVREK_NO_FIELDS,
                 OImageStarBorder_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageStarBorder))

public:
    OImageStarBorder_MEMBERS(ZAVREK_FIELD_DECL, OImageStarBorder)

        bool initialize() override;
    QPainterPath outerPath(const TaskShared& task, const QSizeF& size) override;
    Qt::PenJoinStyle bandJoin() const override;
};

} // namespace NImage
