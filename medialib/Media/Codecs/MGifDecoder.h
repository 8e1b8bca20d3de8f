#pragma once

#include "Core/MessageLog.h"
#include "Media/Codecs/DecodedImage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NMedia {

class ImageCodec;

// Reads a GIF file frame by frame into RGBA buffers of the file's screen size, for the GIF codec. Each frame
// is shown alone on a transparent screen (the file's background colour is not painted), cut at the screen's
// edges where it reaches past them; a colour index beyond the frame's colour map is transparent black, and a
// file without any colour map is read as greys. Going back to an earlier frame reopens the file. A decoder
// serves one thread at a time.
class MGifDecoder
{
public:
    // The file is opened through the GIF codec, which refuses what is not a regular file that starts as a
    // GIF file does.
    explicit MGifDecoder(const ImageCodec& gif);
    ~MGifDecoder();
    MGifDecoder(const MGifDecoder&) = delete;
    MGifDecoder& operator=(const MGifDecoder&) = delete;

    [[nodiscard]] bool open(const std::string& path);
    bool close();
    uint64_t getWidth() const;
    uint64_t getHeight() const;
    // Counts the frames that can be shown by decoding the file once with a state of its own; kept until close
    // or open.
    uint64_t frames();
    // Draws the frame into the image, whose buffer is kept where it is of the screen's size and four
    // channels, so that reading the frames one after another makes no new buffer; a null image only moves
    // the decoder. Asked for the frame it stands on, the decoder answers at once and leaves the image alone.
    // A failure leaves the image as it was.
    [[nodiscard]] bool read_frame(uint64_t index, DecodedImage* image);
    [[nodiscard]] bool read_next_frame(DecodedImage* image);

    // Why the last call failed.
    const NCore::MessageLog& messages() const;

    // No file holds more frames than this.
    static constexpr uint64_t maxFrames = 100000;

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace NMedia
