#pragma once

#include "ImagePaint/OImageShape.h"

namespace NImage {

// "Ellipse": the ellipse of the box inset by half the pen's width; no stroke fit.
class OImageEllipse : public OImageShape
{
    ZAVREK_CLASS(OImageEllipse, OImageShape, ZAVREK_NO_FIELDS)

public:
    bool paintShape(const TaskShared& task, QPainter& painter, const QSizeF& size, double angle) override;
};

} // namespace NImage
