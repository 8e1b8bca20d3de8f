#pragma once

#include "Media/Codecs/DecodedImage.h"
#include "Media/Codecs/ImageFormat.h"

#include <cstdint>
#include <string>

namespace NMedia {

// What the header of a camera raw file tells, read without unpacking the sensor data.
struct RawInfo
{
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t colors = 0;
    int64_t timestamp = 0;
    std::string camera;
    std::string artist;
    float iso = 0;
    float shutter = 0;
    float aperture = 0;
    float focal = 0;
};

// Camera raw files through LibRaw, developed with its default processing to 16 bits and brought onto the
// 8-bit scale.
class RawCodec
{
public:
    static bool read(const std::string& path, DecodedImage& image, NCore::MessageLog* log);
    static bool readInfo(const std::string& path, RawInfo& info, NCore::MessageLog* log);

    RawCodec() = delete;
};

} // namespace NMedia
