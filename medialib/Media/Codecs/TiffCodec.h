#pragma once

#include "Core/AtomicFile.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/Codecs/ImageFormat.h"

#include <string>

namespace NMedia {

// TIFF files through libtiff. Each directory of the first one's size and layout is a slice. 8-, 16- and
// 32-bit integer samples come onto the 8-bit scale by the declared bits per sample; floating-point samples
// keep their values (16-bit content by their largest value, as files of 0 to 65535 floats were written
// before); every other layout goes through libtiff's RGBA reading. Unassociated alpha leaves the colours as
// the file has them in every layout. Writing gives integer samples of 8 or 16 bits, uncompressed, a page per
// slice.
class TiffCodec
{
public:
    static bool read(const std::string& path, DecodedImage& image, NCore::MessageLog* log);
    static bool readHeader(const std::string& path, ImageHeader& header, NCore::MessageLog* log);
    static bool write(const PlanarView& image, const SampleLayout& layout, NCore::AtomicFile& file,
                      NCore::MessageLog* log);

    TiffCodec() = delete;
};

} // namespace NMedia
