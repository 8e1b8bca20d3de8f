#include "Core/File.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <algorithm>
#include <vector>

namespace NMedia {

namespace {

constexpr int linear = 3;

// A computed size never reaches 0: a sliver of a picture stays one pixel wide.
int atLeastOne(int size)
{
    return size < 1 ? 1 : size;
}

// Whether a side of the picture is more than twice a wanted length: one more halving still leaves it longer.
bool moreThanTwice(int side, int length)
{
    return static_cast<int64_t>(side) > 2 * static_cast<int64_t>(length);
}

// The toolkit's halving (a 3 x 3 weighted average around every second pixel, edges repeated), computed only
// where it is kept and into a buffer of its own; it gives the toolkit's values, sum for sum.
ToolkitImage* halved(const ToolkitImage& source)
{
    static const float kernel[9] = {0.07842776544f, 0.1231940459f, 0.07842776544f,
                                    0.1231940459f,  0.1935127547f, 0.1231940459f,
                                    0.07842776544f, 0.1231940459f, 0.07842776544f};
    const unsigned width = static_cast<unsigned>(source.width());
    const unsigned height = static_cast<unsigned>(source.height());
    ToolkitImage* result = newToolkitImage(width / 2, height / 2, source.depth(), source.spectrum());
    float* to = result->data();
    for (unsigned c = 0; c < static_cast<unsigned>(source.spectrum()); ++c)
        for (unsigned z = 0; z < static_cast<unsigned>(source.depth()); ++z) {
            const float* plane = source.data(0, 0, z, c);
            for (unsigned j = 0; j < height / 2; ++j) {
                const unsigned y = 2 * j + 1;
                const float* above = plane + static_cast<std::size_t>(y - 1) * width;
                const float* row = plane + static_cast<std::size_t>(y) * width;
                const float* below = plane + static_cast<std::size_t>(std::min(y + 1, height - 1)) * width;
                for (unsigned i = 0; i < width / 2; ++i) {
                    const unsigned x = 2 * i + 1;
                    const unsigned p = x - 1;
                    const unsigned n = std::min(x + 1, width - 1);
                    *to++ = above[p] * kernel[0] + above[x] * kernel[1] + above[n] * kernel[2] +
                            row[p] * kernel[3] + row[x] * kernel[4] + row[n] * kernel[5] +
                            below[p] * kernel[6] + below[x] * kernel[7] + below[n] * kernel[8];
                }
            }
        }
    return result;
}

// The toolkit's nearest-neighbour resize of the plane (pixel x of the result is pixel x * W / w of the
// source), into a buffer of its own.
ToolkitImage* nearest(const ToolkitImage& source, unsigned width, unsigned height)
{
    const uint64_t sourceWidth = static_cast<uint64_t>(source.width());
    const uint64_t sourceHeight = static_cast<uint64_t>(source.height());
    ToolkitImage* result = newToolkitImage(width, height, source.depth(), source.spectrum());
    std::vector<unsigned> columns(width);
    for (unsigned x = 0; x < width; ++x)
        columns[x] = static_cast<unsigned>(x * sourceWidth / width);
    float* to = result->data();
    for (unsigned c = 0; c < static_cast<unsigned>(source.spectrum()); ++c)
        for (unsigned z = 0; z < static_cast<unsigned>(source.depth()); ++z)
            for (unsigned y = 0; y < height; ++y) {
                const float* row = source.data(0, static_cast<unsigned>(y * sourceHeight / height), z, c);
                for (unsigned x = 0; x < width; ++x)
                    *to++ = row[columns[x]];
            }
    return result;
}

// A size computed in single precision, kept where an int holds it; never below 1, so that a sliver of a
// picture stays one pixel wide.
int fittedSize(float size)
{
    if (!(size < 2147483647.0f))
        return 2147483647;
    return atLeastOne(static_cast<int>(size));
}

bool withinPixelLimit(uint64_t width, uint64_t height, uint64_t depth)
{
    const uint64_t limit = MImage::getPixelLimit();
    return width <= limit / height && depth <= limit / (width * height);
}

// One pass of the toolkit's linear resize (interpolation 3, boundary 0) along one axis, from `from` samples
// to `to`, computed for the outputs first to first + count - 1 only. The toolkit repeats a single sample,
// averages the samples an output covers when it shrinks (its moving average) and interpolates between the
// two nearest samples when it grows, the ends mapped onto the ends.
class AxisPass
{
public:
    AxisPass(unsigned from, unsigned to) : m_from(from), m_to(to) {}

    // The samples the outputs first to first + count - 1 read.
    std::pair<unsigned, unsigned> span(unsigned first, unsigned count) const
    {
        const uint64_t last = uint64_t(first) + count - 1;
        if (m_from == 1)
            return {0, 0};
        if (m_from == m_to)
            return {first, static_cast<unsigned>(last)};
        if (m_from > m_to)
            return {static_cast<unsigned>(uint64_t(first) * m_from / m_to),
                    static_cast<unsigned>(((last + 1) * m_from - 1) / m_to)};
        const auto low = static_cast<unsigned>(position(first));
        const auto high = static_cast<unsigned>(position(static_cast<unsigned>(last)));
        return {low, std::min(high + 1, m_from - 1)};
    }

    // Output t of a line whose samples lie `step` values apart, the first of them being sample `offset`.
    float value(const float* line, std::size_t step, unsigned offset, unsigned t) const
    {
        auto at = [&](uint64_t s) { return line[(s - offset) * step]; };
        if (m_from == 1)
            return at(0);
        if (m_from == m_to)
            return at(t);
        if (m_from > m_to) {
            const uint64_t low = uint64_t(t) * m_from;
            const uint64_t high = low + m_from;
            float sum = 0.0f;
            for (uint64_t s = low / m_to; s * m_to < high; ++s) {
                const uint64_t part = std::min((s + 1) * m_to, high) - std::max(s * m_to, low);
                sum += at(s) * static_cast<float>(part);
            }
            return sum / static_cast<float>(m_from);
        }
        const double where = position(t);
        const auto s = static_cast<unsigned>(where);
        const double alpha = where - s;
        const float first = at(s);
        const float second = s + 1 < m_from ? at(s + 1) : first;
        return static_cast<float>((1 - alpha) * first + alpha * second);
    }

private:
    double position(unsigned t) const
    {
        const double step = (m_from - 1.0) / (m_to - 1.0);
        return std::min(m_from - 1.0, t * step);
    }

    unsigned m_from;
    unsigned m_to;
};

// Rows (alongX false) or columns first to first + count - 1 of the source scaled along that axis to `to`,
// from a part of the source that starts at sample `offset` of the axis.
ToolkitImage* passAlong(const ToolkitImage& part, bool alongX, unsigned from, unsigned to, unsigned offset,
                        unsigned first, unsigned count)
{
    const AxisPass pass(from, to);
    const unsigned width = alongX ? count : static_cast<unsigned>(part.width());
    const unsigned height = alongX ? static_cast<unsigned>(part.height()) : count;
    ToolkitImage* result = newToolkitImage(width, height, part.depth(), part.spectrum());
    float* out = result->data();
    const std::size_t step = alongX ? 1 : static_cast<std::size_t>(part.width());
    for (unsigned c = 0; c < static_cast<unsigned>(part.spectrum()); ++c)
        for (unsigned z = 0; z < static_cast<unsigned>(part.depth()); ++z)
            for (unsigned y = 0; y < height; ++y)
                for (unsigned x = 0; x < width; ++x) {
                    const float* line = alongX ? part.data(0, y, z, c) : part.data(x, 0, z, c);
                    *out++ = pass.value(line, step, offset, (alongX ? x : y) + first);
                }
    return result;
}

} // namespace

void MImage::resize(int width, int height, bool keepAspect, bool progressive)
{
    if (!buffer() || buffer()->is_empty() || width < 1 || height < 1)
        return;
    int w = width;
    int h = height;
    if (keepAspect) {
        const float ratio = static_cast<float>(buffer()->width()) / static_cast<float>(buffer()->height());
        const int fitted = static_cast<int>(static_cast<float>(width) / ratio);
        if (fitted > height) {
            h = height;
            w = static_cast<int>(static_cast<float>(height) * ratio);
        } else {
            h = fitted;
        }
        w = atLeastOne(w);
        h = atLeastOne(h);
    }
    if (progressive)
        while (moreThanTwice(buffer()->width(), w) && moreThanTwice(buffer()->height(), h))
            adopt(halved(*buffer()));
    adopt(nearest(*buffer(), static_cast<unsigned>(w), static_cast<unsigned>(h)));
}

MImage::Shared MImage::resizeCopy(int width, int height, bool keepAspect, bool progressive)
{
    auto copy = Create();
    if (!buffer())
        return copy;
    copy->adopt(copyOf(*buffer()));
    copy->resize(width, height, keepAspect, progressive);
    return copy;
}

void MImage::scale(float factor, bool keepAspect, bool progressive)
{
    if (factor == 1.0f)
        return;
    resize(static_cast<int>(static_cast<float>(m_width) * factor),
           static_cast<int>(static_cast<float>(m_height) * factor), keepAspect, progressive);
}

MImage::Shared MImage::scaleCopy(float factor, bool keepAspect, bool progressive)
{
    return resizeCopy(static_cast<int>(static_cast<float>(m_width) * factor),
                      static_cast<int>(static_cast<float>(m_height) * factor), keepAspect, progressive);
}

// Scaled whole and then cut, a thin picture would first become many times the size that is kept (a 1 x 20000
// strip scaled to 100 columns has two million rows). So only the source lines that the kept part reads are
// scaled, the axis that is cut in the toolkit's way for the kept lines alone; the values are those of the
// toolkit's resize followed by the cut.
void MImage::resizeWidthCutHeight(int width, int cropHeight, bool keepAspect, bool centred, bool progressive)
{
    if (!buffer() || buffer()->is_empty() || width < 1)
        return;
    int h = static_cast<int>(std::min<uint64_t>(m_height, 0x7fffffff));
    if (keepAspect)
        h = fittedSize(static_cast<float>(width) /
                       (static_cast<float>(buffer()->width()) / static_cast<float>(buffer()->height())));
    h = atLeastOne(h);
    const bool cut = cropHeight > 0 && cropHeight < h;
    if (!withinPixelLimit(static_cast<uint64_t>(width), static_cast<uint64_t>(cut ? cropHeight : h),
                          buffer()->depth()))
        return;
    if (progressive && moreThanTwice(buffer()->width(), width))
        while (moreThanTwice(buffer()->height(), h) && moreThanTwice(buffer()->width(), width))
            adopt(halved(*buffer()));
    if (!cut) {
        buffer()->resize(width, h, -100, -100, linear, 0, 0);
        adopt(buffer());
        return;
    }
    const int top = centred ? (h - cropHeight) / 2 : 0;
    const auto from = static_cast<unsigned>(buffer()->height());
    const auto [first, last] = AxisPass(from, static_cast<unsigned>(h))
                                   .span(static_cast<unsigned>(top), static_cast<unsigned>(cropHeight));
    ToolkitImage band =
        buffer()->get_crop(0, static_cast<int>(first), 0, 0, buffer()->width() - 1, static_cast<int>(last),
                           buffer()->depth() - 1, buffer()->spectrum() - 1);
    band.resize(width, band.height(), -100, -100, linear, 0, 0);
    adopt(passAlong(band, false, from, static_cast<unsigned>(h), first, static_cast<unsigned>(top),
                    static_cast<unsigned>(cropHeight)));
}

void MImage::resizeHeightCutWidth(int height, int cropWidth, bool keepAspect, bool centred, bool progressive)
{
    if (!buffer() || buffer()->is_empty() || height < 1)
        return;
    int w = static_cast<int>(std::min<uint64_t>(m_width, 0x7fffffff));
    if (keepAspect)
        w = fittedSize(static_cast<float>(height) *
                       (static_cast<float>(buffer()->width()) / static_cast<float>(buffer()->height())));
    w = atLeastOne(w);
    const bool cut = cropWidth > 0 && cropWidth < w;
    if (!withinPixelLimit(static_cast<uint64_t>(cut ? cropWidth : w), static_cast<uint64_t>(height),
                          buffer()->depth()))
        return;
    if (progressive && moreThanTwice(buffer()->width(), w))
        while (moreThanTwice(buffer()->height(), height) && moreThanTwice(buffer()->width(), w))
            adopt(halved(*buffer()));
    if (!cut) {
        buffer()->resize(w, height, -100, -100, linear, 0, 0);
        adopt(buffer());
        return;
    }
    const int left = centred ? (w - cropWidth) / 2 : 0;
    const auto from = static_cast<unsigned>(buffer()->width());
    const auto [first, last] = AxisPass(from, static_cast<unsigned>(w))
                                   .span(static_cast<unsigned>(left), static_cast<unsigned>(cropWidth));
    const ToolkitImage band =
        buffer()->get_crop(static_cast<int>(first), 0, 0, 0, static_cast<int>(last), buffer()->height() - 1,
                           buffer()->depth() - 1, buffer()->spectrum() - 1);
    ToolkitImage* strip = passAlong(band, true, from, static_cast<unsigned>(w), first,
                                    static_cast<unsigned>(left), static_cast<unsigned>(cropWidth));
    adopt(strip);
    buffer()->resize(cropWidth, height, -100, -100, linear, 0, 0);
    adopt(buffer());
}

void MImage::thumbnail(int size, int cropSize)
{
    if (!buffer() || buffer()->is_empty())
        return;
    if (buffer()->height() < buffer()->width())
        resizeHeightCutWidth(size, cropSize, true, true, true);
    else
        resizeWidthCutHeight(size, cropSize, true, true, true);
}

std::string MImage::computeDescription() const
{
    const std::string sizeText = std::to_string(static_cast<int32_t>(m_width)) + " x " +
                                 std::to_string(static_cast<int32_t>(m_height));
    const int64_t n = NCore::File::fileSize(m_filePath);
    std::string fileText;
    // The units are binary, and so are the steps between them: 1000 bytes read "1000 bytes", not "0 K".
    if (n < 1024)
        fileText = std::to_string(n) + " bytes";
    else if (n < 1024 * 1024)
        fileText = std::to_string(n / 1024) + " K";
    else if (n < 1024 * 1024 * 1024)
        fileText = std::to_string(n / 1024 / 1024) + " M";
    else
        fileText = std::to_string(n / 1024 / 1024 / 1024) + " G";
    return sizeText + ", " + fileText;
}

} // namespace NMedia
