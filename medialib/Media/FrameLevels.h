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
// Level 0 of a file's 8- or 16-bit samples is held in those samples (CompactFrame) once a smaller picture
// has been given and nobody asked for the frame at its own size since: a quarter or half of its floats,
// which are made from them again, exactly as the decode gave them, where the frame is asked for at its own
// size (and kept while it is), halved or handed to an export. The floats are packed once nobody else reads
// them, giving their pages back as they go, so that the frame never lies in memory in both; and while a
// caller still reads floats let go of, they are what the next caller gets.
//
// Memory: the levels and pictures of one frame stay within 1.5 times the frame at its own size in floats,
// and those of every media object within one limit for the process; past either, what was used longest ago
// is let go first, larger levels included, so fewer levels stay when the limit is near.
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
    // export, which composes that frame from it instead of decoding its file again (takeHandedOver); it
    // goes once taken and used, or with letGoOfHandedOver.
    static void letGoOfLargerLevels();
    // The frame at its own size handed over for the request's frame and version, no longer held here; null
    // when none was, or when its file changed (changedAt, as for frameIfKept) after its decode began.
    MImage::Shared takeHandedOver(const Request& request, int64_t changedAt);
    // Frees what was handed over and not taken (the export has ended, or read another frame first).
    static void letGoOfHandedOver();
    // The frame handed over for the request's frame and version as takeHandedOver would give it, where it
    // is held in its file's samples alone; it stays handed over. For an export that lays the samples
    // straight into its frame and then lets go of them (letGoOfHandedOver).
    std::shared_ptr<const CompactFrame> handedOverSamples(const Request& request, int64_t changedAt) const;

    // While one lives on a thread, the frames at their own size that the thread draws for an export
    // (takeHandedOver, frameIfKept or a decode of the file) are kept for it (holdWhole, heldWhole): an
    // export that composes a frame band by band reads each picture once, not once a band, and every band
    // is made of the same picture. They go when it ends. One at a time on a thread.
    class WholeFramesHeld
    {
    public:
        WholeFramesHeld();
        ~WholeFramesHeld();
        WholeFramesHeld(const WholeFramesHeld&) = delete;
        WholeFramesHeld& operator=(const WholeFramesHeld&) = delete;

        // Whether one lives on this thread: what was handed over in its file's samples then stays handed
        // over after a band has laid it, for the next band, until the holder lets go of it.
        static bool onThisThread();

    private:
        friend class FrameLevels;
        struct Held
        {
            const FrameLevels* owner = nullptr;
            uint64_t channel = 0;
            uint64_t frame = 0;
            MImage::Shared image;
            std::shared_ptr<const CompactFrame> samples;
        };
        std::vector<Held> m_held;
        WholeFramesHeld* m_outer = nullptr;
    };
    // The frame at its own size the thread holds for the request's frame; null where it holds none.
    MImage::Shared heldWhole(const Request& request) const;
    // Keeps the frame for the request's frame where the thread holds frames; nothing otherwise.
    void holdWhole(const Request& request, const MImage::Shared& image) const;
    // The same for a frame held in its file's samples.
    std::shared_ptr<const CompactFrame> heldSamples(const Request& request) const;
    void holdSamples(const Request& request, const std::shared_ptr<const CompactFrame>& samples) const;

    // What every media object's levels hold together, and the limit for it.
    static uint64_t totalBytes();
    static uint64_t getMemoryLimit();
    // Lets go of what was used longest ago until the levels fit.
    static void setMemoryLimit(uint64_t bytes);
    // A quarter of the machine's memory, at least 256 MiB and at most 2 GiB.
    static uint64_t defaultMemoryLimit();

    // The number of halvings from a side of `side` that still leave at least `target`.
    static unsigned halvingsFor(uint64_t width, uint64_t height, uint64_t targetWidth, uint64_t targetHeight);
    // The frame at width x height, through the halvings it allows and a resampling, kept nowhere; the frame
    // itself at its own size. Null for a frame without pixels or a size of 0.
    static MImage::Shared scaledFrom(const MImage::Shared& frame, uint32_t width, uint32_t height);

private:
    struct Item;
    struct Sized;
    struct Source;

    // `picture`, with the use (the clock) at which a frame at its own size was given.
    MImage::Shared pictureUsed(const MMedia& media, const Request& request, uint64_t* used);
    enum class Outcome { Again, Done, Failed };
    Outcome resampleLevel(std::unique_lock<std::mutex>& lock, const Request& request,
                          const MImage::Shared& from, uint32_t width, uint32_t height,
                          MImage::Shared& result);
    Outcome halveLevel(std::unique_lock<std::mutex>& lock, const Request& request, std::size_t above);
    Outcome decodeLevel(std::unique_lock<std::mutex>& lock, const MMedia& media, const Request& request,
                        unsigned halvings);
    // Level 0's floats made from its samples and kept.
    Outcome expandWhole(std::unique_lock<std::mutex>& lock, const Request& request);
    // Level 0 held in its samples alone, where they give its floats exactly.
    void compactWhole(std::unique_lock<std::mutex>& lock, const Request& request);
    // Level 0's floats packed into its samples, giving their pages back as they go, where nobody else reads
    // them and they were not packed yet.
    void packWhole(std::unique_lock<std::mutex>& lock, const Request& request);
    // What the thread holds for the request's frame, its picture and its samples in one record; null where
    // it holds nothing of it.
    WholeFramesHeld::Held* heldOf(const Request& request) const;
    // The same, made empty where the thread holds nothing of it yet; for a thread that holds frames.
    WholeFramesHeld::Held& heldOrAdded(const Request& request) const;
    Source& sourceOf(uint64_t channel, uint64_t frame, int64_t version);
    Source* findSource(uint64_t channel, uint64_t frame) const;
    // The frame's source unless it was reset or dropped since `generation` was read.
    Source* sourceStill(const Request& request, uint64_t generation) const;
    void reset(Source& source);
    void store(Source& source, Item& item, MImage::Shared image);
    void drop(Item& item);
    // The floats of an item whose samples stay.
    void dropFloats(Item& item);
    void storePacked(Item& item, const std::shared_ptr<const CompactFrame>& packed);
    // Keeps the frame within its share and every media object within the limit, keeping `kept`.
    void enforce(Source& source, const Item* kept);
    static void enforceLimit(const Item* kept);
    // The item used longest ago that holds a picture and is not `kept` (of the frame's pictures, and with
    // withLevels of its levels too; of every frame); null for none.
    static Item* oldestOf(Source& source, const Item* kept, bool withLevels);
    Item* oldestItem(const Item* kept);
    void pruneEmptyPictures();

    std::vector<std::unique_ptr<Source>> m_sources;
    uint64_t m_bytes = 0;
    struct HandedOver
    {
        uint64_t channel = 0;
        uint64_t frame = 0;
        int64_t version = 0;
        int64_t readAt = 0;
        MImage::Shared image;
        std::shared_ptr<const CompactFrame> packed;
    };
    // Whether what is handed over is the request's frame and version, unchanged since (changedAt).
    bool handedOverFits(const Request& request, int64_t changedAt) const;
    HandedOver m_handedOver;
};

} // namespace NMedia
