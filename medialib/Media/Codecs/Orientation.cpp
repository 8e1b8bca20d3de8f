#include "Media/Codecs/Orientation.h"

#include "Core/BandSchedule.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace NMedia {

template <class Sample>
void Orientation::storeRow(DecodedImage& image, uint32_t y, uint32_t z, Sample* samples, unsigned stride,
                           float factor) const
{
    if (!transposes()) {
        const uint32_t width = image.width();
        // Mirrored left to right: the pixels of the row in the other order.
        if (m_value == 2 || m_value == 3)
            for (uint32_t left = 0, right = width - 1; left < right; ++left, --right)
                std::swap_ranges(samples + std::size_t(left) * stride,
                                 samples + std::size_t(left + 1) * stride,
                                 samples + std::size_t(right) * stride);
        image.storeRow(m_value == 3 || m_value == 4 ? image.height() - 1 - y : y, z, samples, stride, factor);
        return;
    }
    // The row is a column of the upright picture, read from its top (5, 6) or its bottom (7, 8).
    const uint32_t width = image.width();
    const uint32_t count = image.height();
    const uint32_t column = m_value == 5 || m_value == 8 ? y : width - 1 - y;
    const bool fromBottom = m_value == 7 || m_value == 8;
    for (unsigned c = 0; c < image.spectrum(); ++c) {
        float* to = image.plane(c, z) + column;
        const Sample* from = samples + c;
        for (uint32_t x = 0; x < count; ++x) {
            const uint32_t row = fromBottom ? count - 1 - x : x;
            to[std::size_t(row) * width] = static_cast<float>(from[std::size_t(x) * stride]) * factor;
        }
    }
}

void Orientation::clearRows(DecodedImage& image, uint32_t first, uint32_t end) const
{
    if (!transposes()) {
        const uint32_t height = image.height();
        end = std::min(end, height);
        if (m_value == 3 || m_value == 4)
            image.clearRows(height - end, height - std::min(first, end));
        else
            image.clearRows(first, end);
        return;
    }
    // Columns of the upright picture, as storeRow places the rows.
    const uint32_t width = image.width();
    end = std::min(end, width);
    if (first >= end)
        return;
    const uint32_t left = m_value == 5 || m_value == 8 ? first : width - end;
    for (unsigned c = 0; c < image.spectrum(); ++c)
        for (uint32_t y = 0; y < image.height(); ++y)
            std::fill_n(image.plane(c) + std::size_t(y) * width + left, end - first, 0.0f);
}

template void Orientation::storeRow(DecodedImage&, uint32_t, uint32_t, uint8_t*, unsigned, float) const;
template void Orientation::storeRow(DecodedImage&, uint32_t, uint32_t, uint16_t*, unsigned, float) const;
template void Orientation::storeRow(DecodedImage&, uint32_t, uint32_t, float*, unsigned, float) const;

bool Orientation::turn(DecodedImage& image, NCore::MessageLog* log) const
{
    if (m_value == 1 || image.empty())
        return true;
    uint64_t width = image.width();
    uint64_t height = image.height();
    upright(width, height);
    DecodedImage turned;
    if (!image.makeTurned(width, height, turned, log))
        return false;
    const uint32_t columns = image.width();
    const uint32_t rows = image.height();
    const unsigned channels = image.spectrum();
    const std::size_t channelStep = image.planeSize() * image.depth();
    // Bands of stored rows (over the slices one after the other), each row gathered into interleaved
    // samples and stored as a reader stores a decoded one.
    const auto body = [&](int first, int last) {
        const std::unique_ptr<float[]> samples(new float[std::size_t(columns) * channels]);
        for (int row = first; row < last; ++row) {
            const uint32_t y = static_cast<uint32_t>(row) % rows;
            const uint32_t z = static_cast<uint32_t>(row) / rows;
            const float* from = image.plane(0, z) + std::size_t(y) * columns;
            for (unsigned c = 0; c < channels; ++c)
                for (uint32_t x = 0; x < columns; ++x)
                    samples[std::size_t(x) * channels + c] = from[c * channelStep + x];
            storeRow(turned, y, z, samples.get(), channels, 1.0f);
        }
    };
    if (!NCore::BandSchedule::pool().runBands(static_cast<int>(uint64_t(rows) * image.depth()), body, {},
                                              16)) {
        NCore::reportError(log, "there is not enough memory to turn the picture of " + image.subject() +
                                    " upright");
        return false;
    }
    image.takeTurned(turned);
    return true;
}

Orientation exifOrientation(const unsigned char* segment, std::size_t size)
{
    constexpr std::size_t headerSize = 6;
    if (!segment || size < headerSize + 8 || std::memcmp(segment, "Exif\0", 5) != 0)
        return Orientation();
    const unsigned char* tiff = segment + headerSize;
    const std::size_t length = size - headerSize;
    bool little = false;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        little = true;
    else if (!(tiff[0] == 'M' && tiff[1] == 'M'))
        return Orientation();
    const auto read16 = [&](std::size_t at) -> uint32_t {
        return little ? uint32_t(tiff[at]) | uint32_t(tiff[at + 1]) << 8
                      : uint32_t(tiff[at]) << 8 | uint32_t(tiff[at + 1]);
    };
    const auto read32 = [&](std::size_t at) -> uint32_t {
        return little ? read16(at) | read16(at + 2) << 16 : read16(at) << 16 | read16(at + 2);
    };
    if (read16(2) != 42)
        return Orientation();
    // The first directory: its entry count, then twelve bytes an entry (tag, type, count, value).
    const uint64_t directory = read32(4);
    if (directory + 2 > length)
        return Orientation();
    const uint64_t entries = read16(directory);
    for (uint64_t i = 0; i < entries; ++i) {
        const uint64_t entry = directory + 2 + 12 * i;
        if (entry + 12 > length)
            break;
        if (read16(entry) != 0x0112)
            continue;
        // A short, as the tag is defined; writers give it as any integer type, signed or not (a negative
        // value reads as one far above 8).
        const uint32_t type = read16(entry + 2);
        const uint32_t bytes = type == 1 || type == 6   ? 1
                               : type == 3 || type == 8 ? 2
                               : type == 4 || type == 9 ? 4
                                                        : 0;
        // Values of more than four bytes lie elsewhere, the entry holding their offset.
        const uint32_t count = read32(entry + 4);
        if (bytes == 0 || count < 1 || count > 4 / bytes)
            break;
        return Orientation(bytes == 1 ? tiff[entry + 8] : bytes == 2 ? read16(entry + 8) : read32(entry + 8));
    }
    return Orientation();
}

} // namespace NMedia
