#pragma once

#include "ImagePaint/MShapeBrush.h"

namespace NImage {

// The dot brush of the halftone filter: a shape brush on round dots whose tile size and spacing the
// filter sets itself.
class MHalftoneBrush : public MShapeBrush
{
    ZAVREK_CLASS(MHalftoneBrush, MShapeBrush, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;
};

} // namespace NImage
