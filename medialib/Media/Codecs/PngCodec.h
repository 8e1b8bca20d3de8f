#pragma once

#include "Media/Codecs/ImageCodec.h"

namespace NMedia {

// PNG files through libpng: every colour type and bit depth in, 8- or 16-bit grey, grey with alpha, RGB or
// RGBA out. 16-bit samples come onto the 8-bit scale by the file's declared depth. The information reader
// gives the size and the channel count from the header alone, once it has found every chunk whole in the
// file.
class PngCodec : public ImageCodec
{
    ZAVREK_IMAGE_CODEC(PngCodec)
    ZAVREK_IMAGE_CODEC_FILE_WRITER
};

} // namespace NMedia
