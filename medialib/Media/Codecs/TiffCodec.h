#pragma once

#include "Media/Codecs/ImageCodec.h"

namespace NMedia {

// TIFF files through libtiff. Each directory of the first one's size and layout is a slice. Grey, RGB,
// palette, CMYK and CIE L*a*b* pictures are read sample by sample: unsigned samples of 1 to 16 and of 32 bits
// and signed ones of 16 and 32 bits come onto the 8-bit scale by their declared range (a signed one from its
// lowest value, black, to its highest); floating-point samples of 32 and 64 bits keep their values (16-bit
// content by their largest value, as files of 0 to 65535 floats were written before); inks and L*a*b* (of a
// D50 white) become sRGB. Every other layout goes through libtiff's RGBA reading. Alpha, unassociated or
// associated, leaves the colours unmultiplied, as the buffer keeps them. The Orientation tag turns every
// picture upright, and the information gives the upright sides. Strips or tiles that libtiff cannot decode
// make the file refused with its reason. Writing gives integer samples of 8 or 16 bits, uncompressed, a page
// per slice.
class TiffCodec : public ImageCodec
{
    ZAVREK_IMAGE_CODEC(TiffCodec)

    // Classic and big TIFF in either byte order; camera raw files are often TIFF files too.
    static bool hasTiffSignature(const unsigned char* bytes, std::size_t size);

    ZAVREK_IMAGE_CODEC_FILE_WRITER
};

} // namespace NMedia
