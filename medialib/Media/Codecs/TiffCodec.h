#pragma once

#include "Media/Codecs/ImageCodec.h"

namespace NMedia {

// TIFF files through libtiff. Each directory of the first one's size and layout is a slice. 8-, 16- and
// 32-bit integer samples come onto the 8-bit scale by the declared bits per sample; floating-point samples
// keep their values (16-bit content by their largest value, as files of 0 to 65535 floats were written
// before); every other layout goes through libtiff's RGBA reading. Unassociated alpha leaves the colours as
// the file has them in every layout. Writing gives integer samples of 8 or 16 bits, uncompressed, a page per
// slice.
class TiffCodec : public ImageCodec
{
    ZAVREK_IMAGE_CODEC(TiffCodec)

    // Classic and big TIFF in either byte order; camera raw files are often TIFF files too.
    static bool hasTiffSignature(const unsigned char* bytes, std::size_t size);

    ZAVREK_IMAGE_CODEC_FILE_WRITER
};

} // namespace NMedia
