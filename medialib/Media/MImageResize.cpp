#include "Core/File.h"
#include "Media/ImageToolkit.h"
#include "Media/MImage.h"

#include <algorithm>

namespace NMedia {

namespace {

constexpr int nearestNeighbour = 1;
constexpr int linear = 3;

// A computed size never reaches 0: a sliver of a picture stays one pixel wide.
int atLeastOne(int size)
{
    return size < 1 ? 1 : size;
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
            m_image->resize_halfXY();
    m_image->resize(w, h, -100, -100, nearestNeighbour, 0, 0);
    adopt(m_image);
}

MImage::Shared MImage::resizeCopy(int width, int height, bool keepAspect, bool progressive)
{
    auto copy = Create();
    if (!m_image)
        return copy;
    copy->adopt(new ToolkitImage(*m_image, false));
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
            m_image->resize_halfXY();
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
            m_image->resize_halfXY();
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
