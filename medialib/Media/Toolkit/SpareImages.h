#pragma once

#include "Media/Toolkit/ToolkitImageFwd.h"

#include <cstddef>
#include <limits>

namespace NMedia {

// The buffers of large pictures let go while a run of frames goes on (an image sequence export, a print),
// kept for the next frame's pictures of the same sizes: every frame would otherwise take its canvas, its
// decoded source and the scratch planes of its effects afresh from the system, whose fresh pages cost more
// than the work done on them (each is faulted in and cleared by the system first), and give them back
// again at its end.
//
// Spares are kept only while a run holds a Keeping, at most as many as the runs ask for, the one let go
// first dropped first; when the last Keeping ends they are all given back. A large picture that finds no
// spare of its sizes gives the spares back before it is made, so that keeping them never raises what a
// frame holds at its fullest: a frame's canvas, made when the one before has let go of its own, is the
// one that finds its spare. Without a Keeping every buffer is deleted when it is let go, as before. Any
// thread may take and let go.
class SpareImages
{
public:
    // Buffers below this size are not kept: the allocator reuses them without the system anyway.
    static constexpr std::size_t MinimumBytes = std::size_t(16) << 20;

    class Keeping
    {
    public:
        // Keeps up to `images` more spares while it lives, none larger than `largestBytes` unless another
        // Keeping takes larger ones: a canvas that keeps the few pictures of the part it shows at each
        // change must not hold a whole frame it composed once.
        explicit Keeping(unsigned images, std::size_t largestBytes = std::numeric_limits<std::size_t>::max());
        ~Keeping();
        Keeping(const Keeping&) = delete;
        Keeping& operator=(const Keeping&) = delete;

        std::size_t largestBytes() const { return m_largest; }

    private:
        unsigned m_images;
        std::size_t m_largest;
    };

    // A kept image of exactly these sizes, its values as its last user left them; null when none is kept,
    // and then, for sizes of at least MinimumBytes, the spares are given back.
    static ToolkitImage* take(unsigned width, unsigned height, unsigned depth, unsigned spectrum);
    // Keeps the image for a later take while a run keeps spares and it is large enough, else deletes it;
    // null is nothing.
    static void release(ToolkitImage* image);

    // Whether pictures may give their memory back to the system as they are used, and large new ones leave
    // their pages to the system to make black: in one-shot work (NCore::OneShotRun) while no Keeping lives,
    // whose spares serve a later picture whole.
    static bool givesPagesBack();

    // How many images are kept and their bytes, for tests.
    static std::size_t keptCount();
    static std::size_t keptBytes();
};

} // namespace NMedia
