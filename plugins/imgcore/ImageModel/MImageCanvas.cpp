#include "ImageModel/MImageCanvas.h"

#include "ImageModel/MImageDirMedia.h"
#include "ImageModel/MImageDocument.h"
#include "ImageModel/MImageMedia.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

namespace NImage {

using namespace NReflection;
using NMedia::MImage;

ZAVREK_DEFINE_CLASS(MImageCanvas, "MMedia", MImageCanvas_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create(std::string("Canvas")));
                    // The fixed image lives only while the program runs.
                    type->getFieldDef("Image")->setIsSerializable(false);)

namespace {

// The working size of one side: the side times the scale in single precision, truncated toward zero, and
// at least 1 for a side of at least one pixel, so that a sliver of a canvas still shows at a small scale;
// 0 for an empty side and a scale that is no positive number; false past what a buffer side can be.
bool scaledSide(uint64_t side, float scale, int& out)
{
    const float scaled = static_cast<float>(static_cast<uint32_t>(side)) * scale;
    if (static_cast<uint32_t>(side) == 0 || !(scale > 0.0f)) {
        out = 0;
        return true;
    }
    if (!(scaled >= 1.0f)) {
        out = 1;
        return true;
    }
    if (!(scaled < static_cast<float>(std::numeric_limits<int>::max())))
        return false;
    out = static_cast<int>(scaled);
    return true;
}

} // namespace

MImageCanvas::Shared MImageCanvas::Create(uint32_t width, uint32_t height, uint32_t depth, uint32_t spectrum)
{
    auto canvas = Create();
    canvas->setWidthValue(width);
    canvas->setHeightValue(height);
    canvas->setDepthValue(depth);
    canvas->setSpectrumValue(spectrum);
    return canvas;
}

MImageCanvas::ChannelShared MImageCanvas::getChannel(uint64_t) const
{
    return MImageMedia::keptImageChannel(*this, getPrivateMImageCanvas()->ImageChannel, m_channelLock);
}

uint64_t MImageCanvas::getFrameCount(uint64_t) const
{
    return getCanvasFrameCountValue();
}

bool MImageCanvas::hasFrame(uint64_t channel, uint64_t frame) const
{
    return frame < getFrameCount(channel);
}

void MImageCanvas::frameSides(uint64_t frame, uint64_t& width, uint64_t& height) const
{
    width = static_cast<uint32_t>(getWidthValue());
    height = static_cast<uint32_t>(getHeightValue());
    const auto document = MImageDocument::Cast(getOwner());
    const auto folder = document ? document->getFolderMedia() : nullptr;
    const auto first = folder ? folder->getImageInfo() : nullptr;
    // A canvas given another size than its first picture's has that size for every frame.
    if (!first || first->getWidthValue() != width || first->getHeightValue() != height)
        return;
    uint64_t w = 0;
    uint64_t h = 0;
    if (folder->getFrameSize(0, frame, 1.0f, w, h) && w <= std::numeric_limits<uint32_t>::max() &&
        h <= std::numeric_limits<uint32_t>::max()) {
        width = w;
        height = h;
    }
}

bool MImageCanvas::blankSides(uint64_t width, uint64_t height, float scale, int& w, int& h, unsigned& depth,
                              unsigned& spectrum, std::string& why) const
{
    w = h = 0;
    depth = spectrum = 0;
    const uint64_t depthValue = getDepthValue();
    const uint64_t spectrumValue = getSpectrumValue();
    if (!scaledSide(width, scale, w) || !scaledSide(height, scale, h) ||
        depthValue > std::numeric_limits<uint32_t>::max() ||
        spectrumValue > std::numeric_limits<uint32_t>::max()) {
        why = "a canvas frame of " + std::to_string(width) + " x " + std::to_string(height) +
              " pixels at that scale is too large";
        return false;
    }
    depth = static_cast<unsigned>(depthValue);
    spectrum = static_cast<unsigned>(spectrumValue);
    if (w == 0 || h == 0 || depth == 0 || spectrum == 0)
        return true;
    // A canvas read from a file may state any size: what is allocated is bounded as every reader bounds
    // it, by the pixel limit, with the usual four channels a pixel.
    uint64_t pixels = 0;
    uint64_t values = 0;
    if (__builtin_mul_overflow(static_cast<uint64_t>(w), static_cast<uint64_t>(h), &pixels) ||
        __builtin_mul_overflow(pixels, depthValue, &pixels) ||
        __builtin_mul_overflow(pixels, spectrumValue, &values) || pixels > MImage::getPixelLimit() ||
        values > MImage::getPixelLimit() * 4) {
        why = "a canvas frame of " + std::to_string(w) + " x " + std::to_string(h) + " x " +
              std::to_string(depthValue) + " pixels of " + std::to_string(spectrumValue) +
              " channels is larger than the image size limit";
        return false;
    }
    return true;
}

MObject::Shared MImageCanvas::getFrame(uint64_t, uint64_t frame, float scale) const
{
    if (const auto fixed = getImage()) {
        NCore::MessageLog log;
        auto copy = MImageMedia::copyOf(fixed, &log);
        if (copy)
            return copy;
        report(log.firstError());
        return MImage::Create();
    }
    uint64_t width = 0;
    uint64_t height = 0;
    frameSides(frame, width, height);
    auto image = MImage::Create();
    image->setUnscaledWidth(static_cast<uint32_t>(width));
    image->setUnscaledHeight(static_cast<uint32_t>(height));
    int w = 0;
    int h = 0;
    unsigned depth = 0;
    unsigned spectrum = 0;
    std::string why;
    if (!blankSides(width, height, scale, w, h, depth, spectrum, why)) {
        report(why);
        return image;
    }
    if (w == 0 || h == 0 || depth == 0 || spectrum == 0)
        return image;
    try {
        // The image starts black: a canvas frame is its empty page.
        image->initialize(w, h, depth, spectrum);
    } catch (const std::exception& e) {
        image->initialize(0, 0, 0, 0);
        report("no memory for a canvas frame of " + std::to_string(w) + " x " + std::to_string(h) +
               " pixels: " + e.what());
    }
    return image;
}

bool MImageCanvas::getFrameSize(uint64_t, uint64_t frame, float scale, uint64_t& width,
                                uint64_t& height) const
{
    width = height = 0;
    if (const auto fixed = getImage()) {
        if (fixed->getImage()) {
            width = fixed->getWidth();
            height = fixed->getHeight();
        }
        return width > 0 && height > 0;
    }
    uint64_t sideX = 0;
    uint64_t sideY = 0;
    frameSides(frame, sideX, sideY);
    int w = 0;
    int h = 0;
    unsigned depth = 0;
    unsigned spectrum = 0;
    std::string why;
    if (!blankSides(sideX, sideY, scale, w, h, depth, spectrum, why) || depth == 0 || spectrum == 0)
        return false;
    width = static_cast<uint64_t>(w);
    height = static_cast<uint64_t>(h);
    return width > 0 && height > 0;
}

bool MImageCanvas::setFrame(uint64_t, uint64_t, const MObject::Shared& object)
{
    if (getOpenType() != NMedia::Media_OpenWrite)
        return false;
    const auto type = object ? object->getType() : nullptr;
    if (type && type->is(MImage::Class())) {
        NCore::MessageLog log;
        if (auto copy = MImageMedia::copyOf(MImage::Cast(object), &log)) {
            setImage(copy);
            return true;
        }
        report(log.firstError());
    }
    setImage(nullptr);
    return false;
}

std::shared_ptr<MType> MImageCanvas::getImageType() const
{
    return MImage::Class();
}

NCore::MessageLog MImageCanvas::messages() const
{
    std::lock_guard<std::mutex> lock(m_logLock);
    return m_log;
}

void MImageCanvas::report(const std::string& text) const
{
    std::lock_guard<std::mutex> lock(m_logLock);
    // A renderer asks for frames all the time: one account of each failure is enough.
    for (const auto& message : m_log.all())
        if (message.text == text)
            return;
    m_log.addError(text);
}

} // namespace NImage
