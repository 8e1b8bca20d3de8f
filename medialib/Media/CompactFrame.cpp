#include "Media/CompactFrame.h"

#include "Core/BandSchedule.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

namespace NMedia {

namespace {

// What a reader makes of a 16-bit sample; the expansion must make it the same way to give the same float.
constexpr float wideFactor = 255.0f / 65535.0f;

// The float buffer is worked on in slices of 4 MiB that begin on the system's huge pages (2 MiB), so that
// a slice packed can give its pages back whole (releasePages gives back whole huge pages alone).
constexpr std::size_t sliceValues = std::size_t(1) << 20;
constexpr uintptr_t hugePage = uintptr_t(1) << 21;

struct Slices
{
    Slices(const float* values, std::size_t count) : count(count)
    {
        const auto address = reinterpret_cast<uintptr_t>(values);
        head = std::min(
            count, static_cast<std::size_t>(((hugePage - address % hugePage) % hugePage) / sizeof(float)));
        number = (head > 0 ? 1 : 0) + static_cast<int>((count - head + sliceValues - 1) / sliceValues);
    }
    std::size_t begin(int slice) const
    {
        if (head > 0 && slice == 0)
            return 0;
        return std::min(count, head + std::size_t(slice - (head > 0 ? 1 : 0)) * sliceValues);
    }
    std::size_t end(int slice) const { return slice + 1 >= number ? count : begin(slice + 1); }

    std::size_t count;
    std::size_t head = 0;
    int number = 0;
};

// Runs the body over each slice [begin, end) on the program's pool; false where a slice threw.
template <class Body> bool inSlices(const Slices& slices, Body body)
{
    const auto run = [&](int first, int last) {
        for (int slice = first; slice < last; ++slice)
            body(slices.begin(slice), slices.end(slice));
    };
    if (slices.number <= 1) {
        run(0, slices.number);
        return true;
    }
    const auto settings = NCore::BandSchedule::current();
    return NCore::BandSchedule::pool().runBands(slices.number, run, {}, 1, settings.threads).completed;
}

float clampedValue(float v)
{
    // Out of range (or NaN) fails the comparison of the sample made from it with the value.
    return v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f;
}

unsigned char narrowSample(float v)
{
    return static_cast<unsigned char>(static_cast<int32_t>(clampedValue(v)));
}

uint16_t wideSample(float v)
{
    return static_cast<uint16_t>(static_cast<int32_t>(clampedValue(v) * 257.0f + 0.5f));
}

// Whether every value of the run is an 8-bit sample (narrow) or a 16-bit one (wide) as the readers make
// them; a run found to be neither stops early.
void checkRun(const float* values, std::size_t count, bool& narrow, bool& wide)
{
    constexpr std::size_t block = 256;
    for (std::size_t at = 0; at < count && (narrow || wide); at += block) {
        const std::size_t end = std::min(count, at + block);
        bool n = narrow;
        bool w = wide;
        for (std::size_t i = at; i < end; ++i) {
            const float v = values[i];
            n &= static_cast<float>(narrowSample(v)) == v;
            w &= static_cast<float>(wideSample(v)) * wideFactor == v;
        }
        narrow = n;
        wide = w;
    }
}

// The floats of n samples from the first one on, as the readers make them.
void floatsOf(const unsigned char* samples, bool wide, std::size_t first, std::size_t n, float* to)
{
    if (wide) {
        const auto* from = reinterpret_cast<const uint16_t*>(samples) + first;
        for (std::size_t i = 0; i < n; ++i)
            to[i] = static_cast<float>(from[i]) * wideFactor;
    } else {
        const unsigned char* from = samples + first;
        for (std::size_t i = 0; i < n; ++i)
            to[i] = static_cast<float>(from[i]);
    }
}

// What an MImage carries beside its pixels and sizes.
void copyFields(const MImage& from, MImage& to)
{
    to.setUnscaledWidth(from.getUnscaledWidth());
    to.setUnscaledHeight(from.getUnscaledHeight());
    to.setFilePath(from.getFilePath());
    to.setColorSpace(from.getColorSpace());
    if (from.isFramePart())
        to.setFramePlace(from.getFrameX(), from.getFrameY(), from.getFrameWidth(), from.getFrameHeight());
}

} // namespace

std::shared_ptr<const CompactFrame> CompactFrame::pack(const MImage& frame)
{
    return make(frame, false);
}

std::shared_ptr<const CompactFrame> CompactFrame::packGivingBack(MImage& frame)
{
    return make(frame, true);
}

std::shared_ptr<const CompactFrame> CompactFrame::make(const MImage& frame, bool giveBack)
{
    const auto* pixels = static_cast<const ToolkitImage*>(frame.getImage());
    if (!pixels || pixels->is_empty())
        return nullptr;
    try {
        float* values = const_cast<float*>(pixels->data());
        const Slices slices(values, pixels->size());
        // Every value is looked at before a sample is stored: the floats are given back only once they
        // are known to come back.
        std::atomic<bool> narrow{true};
        std::atomic<bool> wide{true};
        if (!inSlices(slices, [&](std::size_t begin, std::size_t end) {
                bool n = narrow.load(std::memory_order_relaxed);
                bool w = wide.load(std::memory_order_relaxed);
                checkRun(values + begin, end - begin, n, w);
                if (!n)
                    narrow.store(false, std::memory_order_relaxed);
                if (!w)
                    wide.store(false, std::memory_order_relaxed);
            }))
            return nullptr;
        if (!narrow.load() && !wide.load())
            return nullptr;
        std::shared_ptr<CompactFrame> made(new CompactFrame());
        made->m_width = frame.getWidth();
        made->m_height = frame.getHeight();
        made->m_depth = frame.getDepth();
        made->m_spectrum = frame.getSpectrum();
        made->m_count = pixels->size();
        made->m_wide = !narrow.load();
        made->m_samples.reset(new unsigned char[made->m_count * (made->m_wide ? 2 : 1)]);
        unsigned char* samples = made->m_samples.get();
        const bool isWide = made->m_wide;
        if (!inSlices(slices, [&](std::size_t begin, std::size_t end) {
                if (isWide) {
                    auto* to = reinterpret_cast<uint16_t*>(samples);
                    for (std::size_t i = begin; i < end; ++i)
                        to[i] = wideSample(values[i]);
                } else {
                    for (std::size_t i = begin; i < end; ++i)
                        samples[i] = narrowSample(values[i]);
                }
                if (giveBack)
                    releasePages(values + begin, end - begin);
            }))
            return nullptr;
        auto fields = MImage::CreateEmpty(
            static_cast<int>(frame.getWidth()), static_cast<int>(frame.getHeight()),
            static_cast<unsigned>(frame.getDepth()), static_cast<unsigned>(frame.getSpectrum()));
        copyFields(frame, *fields);
        made->m_fields = std::move(fields);
        return made;
    } catch (const std::exception&) {
        return nullptr;
    }
}

void CompactFrame::rowInto(unsigned c, uint64_t y, uint64_t x, std::size_t n, float* to) const
{
    floatsOf(m_samples.get(), m_wide, (std::size_t(c) * m_depth * m_height + y) * m_width + x, n, to);
}

MImage::Shared CompactFrame::expand() const
{
    try {
        std::unique_ptr<ToolkitImage> pixels(
            newToolkitImage(static_cast<unsigned>(m_width), static_cast<unsigned>(m_height),
                            static_cast<unsigned>(m_depth), static_cast<unsigned>(m_spectrum)));
        float* values = pixels->data();
        const unsigned char* samples = m_samples.get();
        const bool wide = m_wide;
        const bool ran = inSlices(Slices(values, m_count), [&](std::size_t begin, std::size_t end) {
            floatsOf(samples, wide, begin, end - begin, values + begin);
        });
        if (!ran)
            return nullptr;
        void* image = pixels.release();
        auto made = MImage::Create(image);
        copyFields(*m_fields, *made);
        return made;
    } catch (const std::exception&) {
        return nullptr;
    }
}

} // namespace NMedia
