#pragma once

#include "Media/Codecs/ImageCodec.h"

namespace NMedia {

// Uncompressed BMP files of 1 to 32 bits per pixel in, always as RGB; 24-bit BMP files out.
class BmpCodec : public ImageCodec
{
    ZAVREK_IMAGE_CODEC(BmpCodec)
    ZAVREK_IMAGE_CODEC_FILE_WRITER
};

} // namespace NMedia
