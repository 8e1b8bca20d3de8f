#pragma once

#include "Core/MessageLog.h"
#include "Media/MImage.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NMedia {

// Writes images as the frames of a GIF89a file, each with a 256-colour palette of its own. The file is
// written to a temporary file that replaces the target when the encoder is closed, so a target is never left
// half written. A frame of at most 256 colours (as bytes) keeps them exactly; one of more is mapped onto a
// palette made by giflib's median cut, which changes the image it is given.
class MGifEncoder
{
public:
    MGifEncoder();
    // Closes an open encoder, which finishes its file.
    ~MGifEncoder();
    MGifEncoder(const MGifEncoder&) = delete;
    MGifEncoder& operator=(const MGifEncoder&) = delete;

    [[nodiscard]] bool create(const std::string& path, int width, int height);
    // A null image writes nothing and succeeds.
    [[nodiscard]] bool write_frame(const MImage::Shared& image, double delaySeconds);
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
