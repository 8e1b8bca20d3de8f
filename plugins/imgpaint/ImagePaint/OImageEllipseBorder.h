#pragma once

#include "ImagePaint/MImageInsetBorder.h"

namespace NImage {

// "Circular Border": the ellipse filling its box.
class OImageEllipseBorder : public MImageInsetBorder
{
    ZAVREK_CLASS(OImageEllipseBorder, MImageInsetBorder, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;
    QPainterPath outerPath(const TaskShared& task, const QSizeF& size) override;
};

} // namespace NImage
