#pragma once

#include "ImagePaint/MImageMask.h"
#include "Process/MFileParameter.h"

#include <QPainterPath>

namespace NImage {

#define OImageShapeFileMask_FIELDS(F, C) F(C, OBJECT, VectorFile, NProcess::MFileParameter)

// "Shape Mask": keeps the outline of the paths of an SVG file, stretched to the mask box. The file is
// read at every run; one that cannot be read keeps nothing.
class OImageShapeFileMask : public MImageMask
{
    ZAVREK_CLASS(OImageShapeFileMask, MImageMask, OImageShapeFileMask_FIELDS)

public:
    bool initialize() override;
    bool drawMaskShape(const TaskShared& task, QPainter& painter, const QSizeF& box) override;
    // The file's outline fitted to the box; empty without a readable file.
    QPainterPath buildPath(const TaskShared& task, const QSizeF& box);
};

} // namespace NImage
