#include "Media/Codecs/DecodedImage.h"

#include "Media/ImageToolkit.h"
#include "Media/MImage.h"

#include <algorithm>
#include <limits>
#include <new>

#include <sys/mman.h>

namespace NMedia {

ToolkitImage* newToolkitImage(unsigned width, unsigned height, unsigned depth, unsigned spectrum)
{
    auto* image = new ToolkitImage(width, height, depth, spectrum);
    constexpr uintptr_t hugePage = uintptr_t(1) << 21;
    const auto start = reinterpret_cast<uintptr_t>(image->data());
    const uintptr_t end = start + image->size() * sizeof(float);
    const uintptr_t first = (start + hugePage - 1) & ~(hugePage - 1);
    const uintptr_t last = end & ~(hugePage - 1);
    // Only advice: where the system has no huge pages to give, the buffer is as it would be.
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
    return image;
}

DecodedImage::~DecodedImage()
{
    delete m_image;
}

bool DecodedImage::withinLimit(uint64_t width, uint64_t height, uint64_t depth, NCore::MessageLog* log)
{
    if (width == 0 || height == 0 || depth == 0) {
        NCore::reportError(log, "the picture has no pixels");
        return false;
    }
    const uint64_t limit = MImage::getPixelLimit();
    const bool fits = width <= std::numeric_limits<uint32_t>::max() &&
                      height <= std::numeric_limits<uint32_t>::max() && width <= limit / height &&
                      depth <= limit / (width * height);
    if (!fits) {
        NCore::reportError(log, "the picture of " + std::to_string(width) + " x " + std::to_string(height) +
                                    (depth > 1 ? " x " + std::to_string(depth) : std::string()) +
                                    " pixels is larger than the " + std::to_string(limit) +
                                    " pixels an image may hold");
        return false;
    }
    return true;
}

bool DecodedImage::allocate(uint64_t width, uint64_t height, uint64_t depth, uint64_t spectrum,
                            NCore::MessageLog* log)
{
    delete m_image;
    m_image = nullptr;
    m_data = nullptr;
    m_width = m_height = m_depth = m_spectrum = 0;
    if (!withinLimit(width, height, depth, log))
        return false;
    if (spectrum == 0 || spectrum > 4) {
        NCore::reportError(log, "pictures of " + std::to_string(spectrum) + " channels cannot be read");
        return false;
    }
    try {
        m_image = newToolkitImage(static_cast<unsigned>(width), static_cast<unsigned>(height),
                                  static_cast<unsigned>(depth), static_cast<unsigned>(spectrum));
    } catch (const std::exception&) {
        NCore::reportError(log, "there is not enough memory for a picture of " + std::to_string(width) +
                                    " x " + std::to_string(height) + " pixels");
        return false;
    }
    m_data = m_image->data();
    m_width = static_cast<uint32_t>(width);
    m_height = static_cast<uint32_t>(height);
    m_depth = static_cast<uint32_t>(depth);
    m_spectrum = static_cast<uint32_t>(spectrum);
    return true;
}

void DecodedImage::scale(float factor)
{
    if (!m_image)
        return;
    float* values = m_image->data();
    const std::size_t count = m_image->size();
    for (std::size_t i = 0; i < count; ++i)
        values[i] *= factor;
}

float DecodedImage::maximum() const
{
    return m_image && !m_image->is_empty() ? m_image->max() : 0.0f;
}

void DecodedImage::keepChannels(unsigned count)
{
    if (!m_image || count >= m_spectrum || count == 0)
        return;
    // The planes are contiguous, so dropping the last ones keeps the data in place.
    auto* kept = new ToolkitImage(m_image->get_shared_channels(0, count - 1), false);
    delete m_image;
    m_image = kept;
    m_data = kept->data();
    m_spectrum = count;
}

ToolkitImage* DecodedImage::release()
{
    ToolkitImage* image = m_image;
    m_image = nullptr;
    m_data = nullptr;
    m_width = m_height = m_depth = m_spectrum = 0;
    return image;
}

namespace {

template <class Sample, bool Wide>
void packRow(const SampleLayout& layout, const PlanarView& image, uint32_t y, uint32_t z, Sample* out)
{
    const std::size_t rowOffset = static_cast<std::size_t>(y) * image.width;
    const float* alpha = layout.compositeAlpha >= 0
                             ? image.plane(static_cast<unsigned>(layout.compositeAlpha), z) + rowOffset
                             : nullptr;
    const unsigned channels = layout.channels;
    for (unsigned k = 0; k < channels; ++k) {
        const float* from = image.plane(static_cast<unsigned>(layout.source[k]), z) + rowOffset;
        Sample* to = out + k;
        const bool composite = alpha && static_cast<int>(k) != layout.fileAlpha;
        for (uint32_t x = 0; x < image.width; ++x, to += channels) {
            float v = composite ? from[x] * (alpha[x] / 255.0f) : from[x];
            // Written so that a NaN ends at 0.
            v = v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f;
            if (Wide)
                v *= 257.0f;
            *to = static_cast<Sample>(v + 0.5f);
        }
    }
}

} // namespace

void SampleLayout::pack(const PlanarView& image, uint32_t y, uint32_t z, void* out) const
{
    if (bits == 16)
        packRow<uint16_t, true>(*this, image, y, z, static_cast<uint16_t*>(out));
    else
        packRow<uint8_t, false>(*this, image, y, z, static_cast<uint8_t*>(out));
}

} // namespace NMedia
