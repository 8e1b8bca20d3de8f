#pragma once

#include "Media/Codecs/ImageCodec.h"

namespace NMedia {

// GIF files through its decoder and encoder (MGifDecoder, MGifEncoder): any frame in, as RGBA of the
// file's screen size; one frame out, on a palette of its own, with alpha composited on black. The
// information reader gives the screen's size and the frame count, which takes a pass over the frames without
// drawing them.
class GifCodec : public ImageCodec
{
    ZAVREK_IMAGE_CODEC(GifCodec)

    // The encoder writes its own temporary file, and takes the screen's size from the size the image
    // declares.
    bool write(const PictureToWrite& picture, const std::string& path, NCore::MessageLog* log) const override;
    // It maps the pixels themselves onto its palette.
    bool writesRows() const override { return false; }
};

} // namespace NMedia
