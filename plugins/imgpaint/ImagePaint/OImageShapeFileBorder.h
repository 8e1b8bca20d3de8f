#pragma once

#include "ImagePaint/MImageInsetBorder.h"
#include "Process/MFileParameter.h"

namespace NImage {

#define OImageShapeFileBorder_MEMBERS(F, C) F(C, OBJECT, VectorFile, NProcess::MFileParameter)

// "Shape Border": the outline of the paths of an SVG file, stretched to its box. The file is read at every
// run; without a readable file the border has no edge and leaves the image as it is.
class OImageShapeFileBorder : public MImageInsetBorder
{
    ZAVREK_CLASS(OImageShapeFileBorder, MImageInsetBorder, ZAVREK_NO_FIELDS,
                 OImageShapeFileBorder_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageShapeFileBorder))

public:
    OImageShapeFileBorder_MEMBERS(ZAVREK_FIELD_DECL, OImageShapeFileBorder)

        bool initialize() override;
    QPainterPath outerPath(const TaskShared& task, const QSizeF& size) override;
};

} // namespace NImage
