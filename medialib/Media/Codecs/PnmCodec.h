#pragma once

#include "Media/Codecs/HeaderFirstCodec.h"

namespace NMedia {

struct PnmHeader;

// Portable bitmap, grey map and pixmap files, plain and raw, in; raw pixmaps of 8 or 16 bits out. Samples
// come onto the 8-bit scale by the file's declared maximum value.
class PnmCodec : public HeaderFirstCodec<PnmHeader>
{
    ZAVREK_HEADER_FIRST_CODEC(PnmCodec, PnmHeader)
    ZAVREK_IMAGE_CODEC_FILE_WRITER
};

} // namespace NMedia
