#pragma once

#include "ImagePaint/MImageShapeBorder.h"
#include "Process/MDoubleParameter.h"
#include "Process/MFileParameter.h"

namespace NImage {

#define OImageShapeFileBorder_MEMBERS(F, C)                                                                  \
    F(C, OBJECT, VectorFile, NProcess::MFileParameter)                                                       \
    F(C, OBJECT, BorderSize, NProcess::MDoubleParameter)

// "Shape Border": the outline of the paths of an SVG file, stretched to its box, the band BorderSize
// percent of the box's width thick. The file is read at every run; without a readable file the border
// has no edge and leaves the image as it is. It does not shrink the box of the borders after it.
class OImageShapeFileBorder : public MImageShapeBorder
{
    ZAVREK_CLASS(OImageShapeFileBorder, MImageShapeBorder, ZAVREK_NO_FIELDS,
                 OImageShapeFileBorder_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageShapeFileBorder))

public:
    OImageShapeFileBorder_MEMBERS(ZAVREK_FIELD_DECL, OImageShapeFileBorder)

        bool initialize() override;
    QPainterPath outerPath(const TaskShared& task, const QSizeF& size) override;
    QPainterPath innerPath(const TaskShared& task, const QSizeF& size) override;
    BorderInsets getInsets(const TaskShared& task) override;
    BorderBox getInnerBox(const TaskShared& task) override;
};

} // namespace NImage
