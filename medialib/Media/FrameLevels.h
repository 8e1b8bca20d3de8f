#pragma once

#include "Media/MImage.h"

#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace NMedia {

class CompactFrame;
class MMedia;

// The decoded pictures of one media object's frames at the resolution levels they have been asked for, kept
// by the media object (MMedia::getFrameLevels) and released with it. Level 0 is a frame at its own size;
// level k + 1 is made from level k by halving it (PictureScaling::halved), each side rounded up. A picture
// of any size is resampled from the smallest level at least that large and kept beside the levels, so a
// change of size picks or makes one level and never decodes the frame again, and asking again for a size
// costs nothing. The first decode of a frame asked for at half its size or less asks the media for it at
// that reduction (MMedia::getReducedFrame: a JPEG file is decoded at 1/2, 1/4 or 1/8 by its decoder, other
// files in full), so the larger levels are made only when asked for; where the picture asked for is
// resampled from the level so decoded, it is resampled band by band while the decoder's rows arrive.
//
// Level 0 of a file's 8- or 16-bit samples is held in those samples once a smaller picture has been given
// and nobody asked for the frame at its own size since (WholeFrameSamples). What the levels hold stays
// within each frame's share and the process's limit (FrameBudget). An export makes room among them as it
// starts, and takes over the frame at its own size a canvas showed last (letGoOfLargerLevels, FrameHandOver).
//
// Any thread. One process-wide lock guards the levels of every media object and is held only while they are
// looked up, stored or let go: frames are decoded, halved and resampled outside it, and a frame is never
// decoded twice at once: a thread that needs what another is making waits for it.
class FrameLevels
{
public:
    struct Request
    {
        uint64_t channel = 0;
        uint64_t frame = 0;
        // What the frame's file was when asked (its modification time): another version lets go of
        // everything kept of the frame first.
        int64_t version = 0;
        // The size asked for as a factor of the frame's own size.
        double scale = 1.0;
        // The caller knows that the frame's file is read at its own size alone (its reader has no reduced
        // read), as a decode at a fraction of it would tell: the halved levels then stay for an export.
        bool wholeOnly = false;
    };

    FrameLevels();
    ~FrameLevels();
    FrameLevels(const FrameLevels&) = delete;
    FrameLevels& operator=(const FrameLevels&) = delete;

    // The frame of the media (this object's owner) at trunc(width x scale) by trunc(height x scale) pixels,
    // shared with every other caller: read it, never change it. Null when the media gives no frame, the
    // size is 0 or memory ran out.
    MImage::Shared picture(const MMedia& media, const Request& request);

    // The frame at its own size where it is kept, or once the decode of the frame under way has given it,
    // shared as `picture` shares it; null where neither is so. Never decodes: a caller that does not find
    // it reads the frame itself, and what it reads is not kept.
    //
    // A caller that must have the file's pixels as they are now (an export) gives the file's change time
    // (fileChangeTime): a frame whose decode began before the file last changed is not given then, whatever
    // its modification time says, so that what it gets is what a decode of the file now would give.
    MImage::Shared frameIfKept(const Request& request,
                               int64_t changedAt = std::numeric_limits<int64_t>::min());

    // The frame at its own size for a caller that reads it once (a thumbnail): as frameIfKept gives it, or
    // else decoded as `picture` decodes it and kept; `stamp` is then what letGoOfPassing needs to let go
    // of it again unless another caller has asked for it meanwhile, so that a picture nobody shows (one of
    // an import) is not kept, while one shown is decoded once for its thumbnail and its canvas.
    MImage::Shared frameInPassing(const MMedia& media, const Request& request, uint64_t& stamp);
    // The frame at its own size where it is held in its file's samples alone (nobody reads its floats), for
    // a caller that reads those (a thumbnail made after the canvas's first picture): its floats are then not
    // made whole again for it. Null otherwise; frameInPassing then gives the floats. Never decodes.
    std::shared_ptr<const CompactFrame> samplesIfKept(const Request& request);
    // The end of a read in passing, once the caller holds the frame no more: what it decoded itself and
    // nobody asked for since goes; a frame another caller keeps, which a smaller picture was given of since,
    // goes into its file's samples now.
    void letGoOfPassing(const Request& request, uint64_t stamp);

    // The version of the frame of a file for Request::version: its modification time in nanoseconds; 0 for
    // a path that names no local file.
    static int64_t fileVersion(const std::string& path);
    // When the file's contents or entry last changed (its status change time, which no program sets), in
    // nanoseconds; the largest value where that cannot be told, so that nothing kept is taken for it.
    static int64_t fileChangeTime(const std::string& path);

    // Whether a picture just opened is read ahead at the size its canvas shows it at first: on while the
    // program can show pictures (the plug-in of its canvas turns it on), off by default, so that a run
    // without a canvas spends nothing on pictures nobody looks at.
    static void setReadAheadOnOpen(bool on);
    static bool readsAheadOnOpen();

    // The pictures resampled from a level while it was being decoded, since the program started: what tells
    // that way from a resampling after the decode.
    static uint64_t resampledWhileDecoding();

    // The levels kept of a frame, smallest number (largest picture) first.
    std::vector<unsigned> keptLevels(uint64_t channel, uint64_t frame) const;
    // The bytes of the levels and pictures this object keeps.
    uint64_t bytes() const;

    // Makes room for work on whole frames (an export): of every frame, the levels larger than what was
    // asked of it last (the picture a canvas shows) are let go, of a frame whose file is read only at its
    // own size the frame at that size alone, so that a view at another size meanwhile does not decode the
    // whole frame again. A larger size asked later is made from the frame's file again.
    //
    // The frame at its own size of the frame asked for last of all is not kept but handed over to the
    // export (FrameHandOver), which composes that frame from it instead of decoding its file again.
    static void letGoOfLargerLevels();

    // The number of halvings from a side of `side` that still leave at least `target`.
    static unsigned halvingsFor(uint64_t width, uint64_t height, uint64_t targetWidth, uint64_t targetHeight);
    // The frame at width x height, through the halvings it allows and a resampling, kept nowhere; the frame
    // itself at its own size. Null for a frame without pixels or a size of 0.
    static MImage::Shared scaledFrom(const MImage::Shared& frame, uint32_t width, uint32_t height);

private:
    friend class FrameBudget;
    friend class FrameHandOver;
    friend class WholeFrameSamples;
    struct Item;
    struct Sized;
    struct Source;
    struct Registry;
    // What the levels of every media object share (FrameLevels_p.h).
    static Registry& registry();

    // `picture`, with the use (the clock) at which a frame at its own size was given.
    MImage::Shared pictureUsed(const MMedia& media, const Request& request, uint64_t* used);
    enum class Outcome { Again, Done, Failed };
    Outcome resampleLevel(std::unique_lock<std::mutex>& lock, const Request& request,
                          const MImage::Shared& from, uint32_t width, uint32_t height,
                          MImage::Shared& result);
    Outcome halveLevel(std::unique_lock<std::mutex>& lock, const Request& request, std::size_t above);
    Outcome decodeLevel(std::unique_lock<std::mutex>& lock, const MMedia& media, const Request& request,
                        unsigned halvings);
    Source& sourceOf(uint64_t channel, uint64_t frame, int64_t version);
    Source* findSource(uint64_t channel, uint64_t frame) const;
    // The frame's source unless it was reset or dropped since `generation` was read.
    Source* sourceStill(const Request& request, uint64_t generation) const;
    void reset(Source& source);
    void store(Source& source, Item& item, MImage::Shared image);
    void drop(Item& item);
    void pruneEmptyPictures();

    std::vector<std::unique_ptr<Source>> m_sources;
    // The bytes of what this object keeps, counted towards the process's (FrameBudget).
    uint64_t m_bytes = 0;
};

} // namespace NMedia
