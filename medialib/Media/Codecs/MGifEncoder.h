#pragma once

#include "Core/MessageLog.h"
#include "Media/Codecs/DecodedImage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NMedia {

// Writes pictures as the frames of a GIF89a file, each with a 256-colour palette of its own, for the GIF
// codec. The file is written to a temporary file that replaces the target when the encoder is closed, so a
// target is never left half written. A frame of at most 256 colours (as bytes) keeps them exactly; one of
// more is dithered onto a sample of its colours and mapped onto a palette made by giflib's median cut.
class MGifEncoder
{
public:
    MGifEncoder();
    // Closes an open encoder, which finishes its file.
    ~MGifEncoder();
    MGifEncoder(const MGifEncoder&) = delete;
    MGifEncoder& operator=(const MGifEncoder&) = delete;

    [[nodiscard]] bool create(const std::string& path, int width, int height);
    // The first three channels of the frame's first slice, on the 8-bit scale, are its colours. A frame
    // without pixels writes nothing and succeeds.
    [[nodiscard]] bool write_frame(const PlanarView& frame, double delaySeconds);
    bool close();
    // Ends the file without writing it: the target keeps what it held.
    void discard();
    uint64_t getWidth() const;
    uint64_t getHeight() const;
    uint64_t frames() const;

    const NCore::MessageLog& messages() const;

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace NMedia
