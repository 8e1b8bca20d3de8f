#include "Core/File.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/ImageToolkit.h"
#include "Media/MImage.h"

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

} // namespace

void MImage::resize(int width, int height, bool keepAspect, bool progressive)
{
    if (!m_image || m_image->is_empty() || width < 1 || height < 1)
        return;
    int w = width;
    int h = height;
    if (keepAspect) {
        const float ratio = static_cast<float>(m_image->width()) / static_cast<float>(m_image->height());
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
        while (m_image->width() > 2 * static_cast<unsigned>(w) &&
               m_image->height() > 2 * static_cast<unsigned>(h))
            adopt(halved(*m_image));
    adopt(nearest(*m_image, static_cast<unsigned>(w), static_cast<unsigned>(h)));
}

MImage::Shared MImage::resizeCopy(int width, int height, bool keepAspect, bool progressive)
{
    auto copy = Create();
    if (!m_image)
        return copy;
    copy->adopt(copyOf(*m_image));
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

void MImage::resizeWidthCutHeight(int width, int cropHeight, bool keepAspect, bool centred, bool progressive)
{
    if (!m_image || m_image->is_empty() || width < 1)
        return;
    int h = static_cast<int>(std::min<uint64_t>(m_height, 0x7fffffff));
    if (keepAspect)
        h = static_cast<int>(static_cast<float>(width) /
                             (static_cast<float>(m_image->width()) / static_cast<float>(m_image->height())));
    h = atLeastOne(h);
    if (progressive && m_image->width() > 2 * static_cast<unsigned>(width))
        while (m_image->height() > 2 * static_cast<unsigned>(h) &&
               m_image->width() > 2 * static_cast<unsigned>(width))
            adopt(halved(*m_image));
    m_image->resize(width, h, -100, -100, linear, 0, 0);
    if (cropHeight > 0 && cropHeight < h) {
        const int top = centred ? (h - cropHeight) / 2 : 0;
        m_image->crop(0, top, width - 1, top + cropHeight - 1, 0);
    }
    adopt(m_image);
}

void MImage::resizeHeightCutWidth(int height, int cropWidth, bool keepAspect, bool centred, bool progressive)
{
    if (!m_image || m_image->is_empty() || height < 1)
        return;
    int w = static_cast<int>(std::min<uint64_t>(m_width, 0x7fffffff));
    if (keepAspect)
        w = static_cast<int>(static_cast<float>(height) *
                             (static_cast<float>(m_image->width()) / static_cast<float>(m_image->height())));
    w = atLeastOne(w);
    if (progressive && m_image->width() > 2 * static_cast<unsigned>(w))
        while (m_image->height() > 2 * static_cast<unsigned>(height) &&
               m_image->width() > 2 * static_cast<unsigned>(w))
            adopt(halved(*m_image));
    m_image->resize(w, height, -100, -100, linear, 0, 0);
    if (cropWidth > 0 && cropWidth < w) {
        const int left = centred ? (w - cropWidth) / 2 : 0;
        m_image->crop(left, 0, left + cropWidth - 1, height - 1, 0);
    }
    adopt(m_image);
}

void MImage::thumbnail(int size, int cropSize)
{
    if (!m_image || m_image->is_empty())
        return;
    if (m_image->height() < m_image->width())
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
