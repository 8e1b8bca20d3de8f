#pragma once

#include "Core/AtomicFile.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/Codecs/ImageFormat.h"

#include <string>

namespace NMedia {

// Uncompressed BMP files of 1 to 32 bits per pixel in, always as RGB; 24-bit BMP files out.
class BmpCodec
{
public:
    static bool read(const std::string& path, DecodedImage& image, NCore::MessageLog* log);
    static bool readHeader(const std::string& path, ImageHeader& header, NCore::MessageLog* log);
    static bool write(const PlanarView& image, const SampleLayout& layout, NCore::AtomicFile& file,
                      NCore::MessageLog* log);

    BmpCodec() = delete;
};

} // namespace NMedia
