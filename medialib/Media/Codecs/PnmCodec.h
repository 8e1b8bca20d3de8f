#pragma once

#include "Core/AtomicFile.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/Codecs/ImageFormat.h"

#include <string>

namespace NMedia {

// Portable bitmap, grey map and pixmap files, plain and raw, in; raw pixmaps of 8 or 16 bits out. Samples
// come onto the 8-bit scale by the file's declared maximum value.
class PnmCodec
{
public:
    static bool read(const std::string& path, DecodedImage& image, NCore::MessageLog* log);
    static bool readHeader(const std::string& path, ImageHeader& header, NCore::MessageLog* log);
    static bool write(const PlanarView& image, const SampleLayout& layout, NCore::AtomicFile& file,
                      NCore::MessageLog* log);

    PnmCodec() = delete;
};

} // namespace NMedia
