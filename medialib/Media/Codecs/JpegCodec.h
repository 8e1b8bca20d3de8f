#pragma once

#include "Core/AtomicFile.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/Codecs/ImageFormat.h"

#include <string>

namespace NMedia {

// JPEG files through libjpeg: grey and colour in (CMYK and YCCK pictures become RGB), grey or RGB out at the
// quality given.
class JpegCodec
{
public:
    static bool read(const std::string& path, DecodedImage& image, NCore::MessageLog* log);
    static bool readHeader(const std::string& path, ImageHeader& header, NCore::MessageLog* log);
    static bool write(const PlanarView& image, const SampleLayout& layout, int quality,
                      NCore::AtomicFile& file, NCore::MessageLog* log);

    JpegCodec() = delete;
};

} // namespace NMedia
