#pragma once

#include "Media/Codecs/ImageCodec.h"

namespace NMedia {

// JPEG files through libjpeg: grey and colour in (CMYK and YCCK pictures become RGB), grey or RGB out at the
// highest quality. The decoder can leave detail out in place of making it: a reduced read costs a fraction of
// a full one.
class JpegCodec : public ImageCodec
{
    ZAVREK_IMAGE_CODEC(JpegCodec)

    bool readsReduced() const override { return true; }
    bool readReduced(const std::string& path, unsigned reduction, DecodedImage& image, ImageHeader& whole,
                     NCore::MessageLog* log) const override;

    ZAVREK_IMAGE_CODEC_FILE_WRITER
};

} // namespace NMedia
