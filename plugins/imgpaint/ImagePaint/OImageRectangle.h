#pragma once

#include "ImagePaint/OImageShape.h"

namespace NImage {

#define OImageRectangle_MEMBERS(F, C) F(C, OBJECT, Roundness, MDoubleParameter)

// "Rectangle": the box inset by half the pen's width, its corners rounded by "Roundness" (Qt's relative
// roundness, 0 to 100); no stroke fit.
class OImageRectangle : public OImageShape
{
    ZAVREK_CLASS(OImageRectangle, OImageShape, ZAVREK_NO_FIELDS,
                 OImageRectangle_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageRectangle))

public:
    OImageRectangle_MEMBERS(ZAVREK_FIELD_DECL, OImageRectangle)

        bool initialize() override;
    bool paintShape(const TaskShared& task, QPainter& painter, const QSizeF& size, double angle) override;
};

} // namespace NImage
