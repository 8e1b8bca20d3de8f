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

    // A picture of more than one band of rows (see the writer) is encoded band by band as its rows are
    // packed, on threads that take what processors the work that packs it leaves free.
    std::unique_ptr<EncodingAhead> encodeAhead(const PictureToWrite& picture) const override;

    ZAVREK_IMAGE_CODEC_FILE_WRITER
};

} // namespace NMedia
