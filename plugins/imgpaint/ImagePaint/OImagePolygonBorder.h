#pragma once

#include "ImagePaint/MImageShapeBorder.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

#define OImagePolygonBorder_MEMBERS(F, C)                                                                    \
    F(C, OBJECT, PointCnt, NProcess::MIntegerParameter)                                                      \
    F(C, OBJECT, BorderSize, NProcess::MDoubleParameter)

// "Polygon Border": the regular polygon of PointCnt corners stretched to its box, the band BorderSize
// percent of the box's width thick. It does not shrink the box of the borders after it.
class OImagePolygonBorder : public MImageShapeBorder
{
    ZAVREK_CLASS(OImagePolygonBorder, MImageShapeBorder, ZAVREK_NO_FIELDS,
                 OImagePolygonBorder_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImagePolygonBorder))

public:
    OImagePolygonBorder_MEMBERS(ZAVREK_FIELD_DECL, OImagePolygonBorder)

        bool initialize() override;
    QPainterPath outerPath(const TaskShared& task, const QSizeF& size) override;
    QPainterPath innerPath(const TaskShared& task, const QSizeF& size) override;
    BorderInsets getInsets(const TaskShared& task) override;
    BorderBox getInnerBox(const TaskShared& task) override;
};

} // namespace NImage
