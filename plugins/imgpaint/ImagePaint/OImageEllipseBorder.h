#pragma once

#include "ImagePaint/MImageShapeBorder.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

#define OImageEllipseBorder_MEMBERS(F, C) F(C, OBJECT, BorderSize, NProcess::MDoubleParameter)

// "Circular Border": the ellipse filling its box, the band BorderSize percent of the box's width thick.
// It does not shrink the box of the borders after it.
class OImageEllipseBorder : public MImageShapeBorder
{
    ZAVREK_CLASS(OImageEllipseBorder, MImageShapeBorder, ZAVREK_NO_FIELDS,
                 OImageEllipseBorder_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageEllipseBorder))

public:
    OImageEllipseBorder_MEMBERS(ZAVREK_FIELD_DECL, OImageEllipseBorder)

        bool initialize() override;
    QPainterPath outerPath(const TaskShared& task, const QSizeF& size) override;
    QPainterPath innerPath(const TaskShared& task, const QSizeF& size) override;
    BorderInsets getInsets(const TaskShared& task) override;
    BorderBox getInnerBox(const TaskShared& task) override;
};

} // namespace NImage
