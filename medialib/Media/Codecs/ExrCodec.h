#pragma once

#include "Media/Codecs/ImageCodec.h"

namespace NMedia {

// OpenEXR files: RGB, RGBA, luminance (with alpha) and luminance-chroma pictures, half or full float. Their
// values are linear with 1.0 as white, which lands on 255; brighter values stay above it. The header is
// walked before the library sees it, so that a few hostile bytes cannot make it allocate without bound. No
// writer.
class ExrCodec : public ImageCodec
{
    ZAVREK_IMAGE_CODEC(ExrCodec)
};

} // namespace NMedia
