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
    // Decodes at 1/reduction of the size (2, 4 or 8; any other value decodes in full), each side rounded up:
    // the decoder leaves out the detail instead of making it first.
    static bool read(const std::string& path, DecodedImage& image, NCore::MessageLog* log,
                     unsigned reduction);
    static bool readHeader(const std::string& path, ImageHeader& header, NCore::MessageLog* log);
    static bool write(const PlanarView& image, const SampleLayout& layout, int quality,
                      NCore::AtomicFile& file, NCore::MessageLog* log);

    JpegCodec() = delete;
};

} // namespace NMedia
