#pragma once

#include "Media/Codecs/HeaderFirstCodec.h"

namespace NMedia {

struct BmpHeader;

// BMP files of 1 to 32 bits a pixel in (uncompressed, run-length coded, of bit fields), as RGB, or RGBA where
// they hold alpha; 24-bit BMP files out.
class BmpCodec : public HeaderFirstCodec<BmpHeader>
{
    ZAVREK_HEADER_FIRST_CODEC(BmpCodec, BmpHeader)
    ZAVREK_IMAGE_CODEC_FILE_WRITER
};

} // namespace NMedia
