#pragma once

#include "Core/AtomicFile.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/Codecs/ImageFormat.h"

#include <string>

namespace NMedia {

// PNG files through libpng: every colour type and bit depth in, 8- or 16-bit grey, grey with alpha, RGB or
// RGBA out. 16-bit samples come onto the 8-bit scale by the file's declared depth.
class PngCodec
{
public:
    static bool read(const std::string& path, DecodedImage& image, NCore::MessageLog* log);
    // The size and the channel count the reader would give, from the header alone.
    static bool readHeader(const std::string& path, ImageHeader& header, NCore::MessageLog* log);
    static bool write(const PlanarView& image, const SampleLayout& layout, NCore::AtomicFile& file,
                      NCore::MessageLog* log);

    PngCodec() = delete;
};

} // namespace NMedia
