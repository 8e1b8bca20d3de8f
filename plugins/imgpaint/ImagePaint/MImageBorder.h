#pragma once

#include "ImagePaint/MImagePaintFilter.h"

namespace NImage {

// The root of the border family, offered beside the effects; the shape borders below it carry the
// machinery.
class MImageBorder : public MImagePaintFilter
{
    ZAVREK_CLASS(MImageBorder, MImagePaintFilter, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;

protected:
    bool initializeFrom(const MImageBorder* source) { return MImagePaintFilter::initializeFrom(source); }
};

} // namespace NImage
