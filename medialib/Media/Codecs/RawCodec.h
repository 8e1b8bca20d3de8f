#pragma once

#include "Media/Codecs/ImageCodec.h"

namespace NMedia {

// Camera raw files (TIFF-based ones, and the camera formats of their own) through LibRaw, developed with its
// default processing to 16 bits and brought onto the 8-bit scale; the information reader gives the shot's
// data from the header, without unpacking the sensor data. No writer.
class RawCodec : public ImageCodec
{
    ZAVREK_IMAGE_CODEC(RawCodec)
};

} // namespace NMedia
