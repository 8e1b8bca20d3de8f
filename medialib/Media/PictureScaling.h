#pragma once

#include "Media/Toolkit/ToolkitImageFwd.h"

#include <cstdint>
#include <memory>

namespace NMedia {

class CompactFrame;

// The two ways a picture changes size without losing what it holds: halving (each pixel the average of a
// 2 x 2 block) and resampling to any size (each pixel an average of the source around it weighted by a
// triangle reaching one output pixel each way, which turns less of the detail too fine for the result into
// false patterns than averaging the area a pixel covers; interpolated between the two nearest pixels where
// the picture grows). Values stay floats, so a 16-bit picture keeps its precision. A picture with alpha (two
// or four channels, alpha last) averages its colour weighted by alpha, so that the colour of transparent
// pixels never bleeds into the visible ones.
//
// Both run in bands of output rows on the program's pool (NCore::BandSchedule), and give the same values to
// the last bit at any band and thread count. The results are new buffers of the caller's; a failed
// allocation reaches the caller.
class PictureScaling
{
public:
    // A side after the given number of halvings: each halving keeps the half of a side rounded up, as the
    // JPEG decoder's own reduction does.
    static uint32_t halvedSide(uint64_t side, unsigned halvings);
    // Half the picture, rounded up: a last odd column or row is averaged with itself only.
    static ToolkitImage* halved(const ToolkitImage& source);
    // The same of a picture held in its file's samples (one slice), to the bit, its rows made floats a band
    // at a time: the picture is never whole in floats for it.
    static ToolkitImage* halved(const CompactFrame& source);
    // The picture at width x height; a copy where the size is the picture's own.
    static ToolkitImage* resampled(const ToolkitImage& source, uint32_t width, uint32_t height);

    // The resampling of a picture to another size, made band by band while the source's rows arrive from
    // its top: each call makes the output rows whose source rows are all there, with the values resampled
    // gives. Not for a size that is the picture's own or 0. One thread calls it at a time.
    class Resampling
    {
    public:
        // A failed allocation reaches the caller.
        Resampling(const ToolkitImage& source, uint32_t width, uint32_t height);
        ~Resampling();
        Resampling(const Resampling&) = delete;
        Resampling& operator=(const Resampling&) = delete;

        // Makes the output rows not yet made that read no source row at or below sourceRows, on at most
        // `threads` threads where that is above 0.
        void upTo(uint32_t sourceRows, int threads = 0);
        // The result, the caller's, once upTo was given the source's height.
        ToolkitImage* take();

    private:
        struct Plan;
        std::unique_ptr<Plan> m_plan;
    };

    PictureScaling() = delete;
};

} // namespace NMedia
