#pragma once

#include "Media/Codecs/DecodedImage.h"
#include "Media/Codecs/ImageFormat.h"

#include <string>

namespace NMedia {

// OpenEXR files: RGB, RGBA, luminance (with alpha) and luminance-chroma pictures, half or full float. Their
// values are linear with 1.0 as white, which lands on 255; brighter values stay above it.
class ExrCodec
{
public:
    static bool read(const std::string& path, DecodedImage& image, NCore::MessageLog* log);
    static bool readHeader(const std::string& path, ImageHeader& header, NCore::MessageLog* log);

    ExrCodec() = delete;
};

} // namespace NMedia
