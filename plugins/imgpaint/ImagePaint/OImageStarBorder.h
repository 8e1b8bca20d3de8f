#pragma once

#include "ImagePaint/MImageShapeBorder.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

#define OImageStarBorder_MEMBERS(F, C)                                                                       \
    F(C, OBJECT, PointCnt, NProcess::MIntegerParameter)                                                      \
    F(C, OBJECT, Radius, NProcess::MDoubleParameter)                                                         \
    F(C, OBJECT, BorderSize, NProcess::MDoubleParameter)

// "Star Border": a star of PointCnt points whose inner corners lie at Radius percent of the outer radius,
// stretched to its box; the band BorderSize percent of the box's width thick, its corners kept sharp.
// It does not shrink the box of the borders after it.
class OImageStarBorder : public MImageShapeBorder
{
    ZAVREK_CLASS(OImageStarBorder, MImageShapeBorder, ZAVREK_NO_FIELDS,
                 OImageStarBorder_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageStarBorder))

public:
    OImageStarBorder_MEMBERS(ZAVREK_FIELD_DECL, OImageStarBorder)

        bool initialize() override;
    QPainterPath outerPath(const TaskShared& task, const QSizeF& size) override;
    QPainterPath innerPath(const TaskShared& task, const QSizeF& size) override;
    BorderInsets getInsets(const TaskShared& task) override;
    BorderBox getInnerBox(const TaskShared& task) override;
};

} // namespace NImage
