#include "Media/MImage.h"

#include "Core/BandSchedule.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/PackedImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Media/Toolkit/SpareImages.h"
#include "Reflection/ClassDefinition.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace NMedia {

ZAVREK_DEFINE_CLASS(MImage, "MObject", ZAVREK_NO_FIELDS)

template <class Change> bool MImage::forEachColour(Change change)
{
    if (!buffer() || m_spectrum != 4 || buffer()->spectrum() != 4)
        return false;
    const size_t plane = static_cast<size_t>(buffer()->width()) * buffer()->height() * buffer()->depth();
    float* red = buffer()->data();
    float* green = red + plane;
    float* blue = green + plane;
    const float* alpha = blue + plane;
    for (size_t i = 0; i < plane; ++i)
        change(red[i], green[i], blue[i], alpha[i]);
    return true;
}

uint64_t MImage::getPixelLimit()
{
    return DecodedImage::pixelLimit();
}

void MImage::setPixelLimit(uint64_t pixels)
{
    DecodedImage::setPixelLimit(pixels);
}

ToolkitImage* MImage::copyOf(const ToolkitImage& source)
{
    ToolkitImage* copy = newToolkitImage(source.width(), source.height(), source.depth(), source.spectrum());
    if (source.is_empty())
        return copy;
    // A picture of the canvas's size is copied at every change of a live render: in slices on the
    // program's pool, where the first touch of the new buffer's pages runs side by side too. A small one
    // is copied at once.
    constexpr size_t kSliceFloats = size_t(1) << 18;
    const size_t floats = source.size();
    const float* from = source.data();
    float* to = copy->data();
    if (floats < 4 * kSliceFloats) {
        std::memcpy(to, from, floats * sizeof(float));
        return copy;
    }
    const int slices = static_cast<int>((floats + kSliceFloats - 1) / kSliceFloats);
    const auto copySlices = [&](int first, int end) {
        const size_t begin = size_t(first) * kSliceFloats;
        const size_t stop = std::min(floats, size_t(end) * kSliceFloats);
        std::memcpy(to + begin, from + begin, (stop - begin) * sizeof(float));
    };
    const auto settings = NCore::BandSchedule::current();
    (void)NCore::BandSchedule::pool().runBands(slices, copySlices, {}, settings.bandRows, settings.threads);
    return copy;
}

MImage::~MImage()
{
    destroy();
    m_packedSamples.reset();
    m_filePath.clear();
}

void MImage::copyMembers(const MImage& other)
{
    // Never the buffer: an image owns its toolkit image alone.
    m_width = other.m_width;
    m_height = other.m_height;
    m_unscaledWidth = other.m_unscaledWidth;
    m_unscaledHeight = other.m_unscaledHeight;
    m_depth = other.m_depth;
    m_spectrum = other.m_spectrum;
    m_filePath = other.m_filePath;
    m_colorSpace = other.m_colorSpace;
    m_frameX = other.m_frameX;
    m_frameY = other.m_frameY;
    m_frameWidth = other.m_frameWidth;
    m_frameHeight = other.m_frameHeight;
}

void MImage::destroy()
{
    adopt(nullptr);
}

void* MImage::getImage() const
{
    return buffer();
}

void* MImage::imageToOverwrite()
{
    m_clearingOwed = false;
    return m_image;
}

ToolkitImage* MImage::buffer() const
{
    if (m_clearingOwed) {
        m_clearingOwed = false;
        if (m_image)
            clearOnEveryCore(m_image->data(), m_image->size());
    }
    return m_image;
}

void MImage::adopt(ToolkitImage* image)
{
    m_clearingOwed = false;
    if (image != m_image) {
        SpareImages::release(m_image);
        m_image = image;
    }
    const uint64_t width = image ? image->width() : 0;
    const uint64_t height = image ? image->height() : 0;
    // A buffer of other sides is no longer the part of the frame the place names.
    if (width != m_width || height != m_height)
        setFramePlace(0, 0, 0, 0);
    m_width = image ? image->width() : 0;
    m_height = image ? image->height() : 0;
    m_depth = image ? image->depth() : 0;
    m_spectrum = image ? image->spectrum() : 0;
}

MImage::Shared MImage::Create(void*& image)
{
    auto object = Create();
    object->setImage(image);
    image = nullptr;
    return object;
}

MImage::Shared MImage::Create(int width, int height, unsigned depth, unsigned spectrum)
{
    auto object = Create();
    object->initialize(width, height, depth, spectrum);
    return object;
}

MImage::Shared MImage::CreateEmpty(int width, int height, unsigned depth, unsigned spectrum)
{
    auto object = Create();
    object->m_width = width > 0 ? static_cast<uint64_t>(width) : 0;
    object->m_height = height > 0 ? static_cast<uint64_t>(height) : 0;
    object->m_depth = depth;
    object->m_spectrum = spectrum;
    return object;
}

MImage::Shared MImage::CreateCopy(const Shared& source)
{
    auto object = Create();
    if (!source)
        return object;
    object->m_width = source->m_width;
    object->m_height = source->m_height;
    object->m_depth = source->m_depth;
    object->m_spectrum = source->m_spectrum;
    if (source->buffer())
        object->adopt(copyOf(*source->buffer()));
    return object;
}

MImage::Shared MImage::CreateFullCopy(const Shared& source)
{
    if (!source)
        return nullptr;
    auto copy = CreateCopy(source);
    copy->m_unscaledWidth = source->m_unscaledWidth;
    copy->m_unscaledHeight = source->m_unscaledHeight;
    copy->m_filePath = source->m_filePath;
    copy->m_colorSpace = source->m_colorSpace;
    copy->m_frameX = source->m_frameX;
    copy->m_frameY = source->m_frameY;
    copy->m_frameWidth = source->m_frameWidth;
    copy->m_frameHeight = source->m_frameHeight;
    return copy;
}

NCore::PixelRect MImage::getFramePlace() const
{
    return NCore::PixelRect{m_frameX, m_frameY, static_cast<int64_t>(m_width),
                            static_cast<int64_t>(m_height)};
}

void MImage::setFramePlace(int64_t x, int64_t y, uint64_t frameWidth, uint64_t frameHeight)
{
    if (frameWidth == 0 || frameHeight == 0) {
        m_frameX = m_frameY = 0;
        m_frameWidth = m_frameHeight = 0;
        return;
    }
    m_frameX = x;
    m_frameY = y;
    m_frameWidth = frameWidth;
    m_frameHeight = frameHeight;
}

MImage::Shared MImage::CreateFramePart(const Shared& source, const NCore::PixelRect& place)
{
    const auto* pixels = source ? source->buffer() : nullptr;
    const NCore::PixelRect own = source ? source->getFramePlace() : NCore::PixelRect();
    if (!pixels || pixels->is_empty() || place.empty() || !own.contains(place))
        return nullptr;
    const auto width = static_cast<unsigned>(place.width);
    const auto height = static_cast<unsigned>(place.height);
    const unsigned depth = pixels->depth();
    const unsigned channels = pixels->spectrum();
    ToolkitImage* part = newToolkitImage(width, height, depth, channels);
    const int64_t left = place.x - own.x;
    const int64_t top = place.y - own.y;
    // Row by row of every slice and channel, in bands on the program's pool for a large part.
    const int rows = static_cast<int>(height * depth * channels);
    const auto copyRows = [&](int first, int last) {
        for (int row = first; row < last; ++row) {
            const unsigned y = static_cast<unsigned>(row) % height;
            const unsigned slice = (static_cast<unsigned>(row) / height) % depth;
            const unsigned c = static_cast<unsigned>(row) / height / depth;
            const float* from =
                pixels->data(static_cast<unsigned>(left), static_cast<unsigned>(top) + y, slice, c);
            std::memcpy(part->data(0, y, slice, c), from, std::size_t(width) * sizeof(float));
        }
    };
    if (std::size_t(width) * rows < (std::size_t(1) << 20)) {
        copyRows(0, rows);
    } else {
        const auto settings = NCore::BandSchedule::current();
        if (!NCore::BandSchedule::pool()
                 .runBands(rows, copyRows, {}, settings.bandRows, settings.threads)
                 .completed)
            copyRows(0, rows);
    }
    void* made = part;
    return CreateFramePart(*source, place, made);
}

MImage::Shared MImage::CreateFramePart(const MImage& source, const NCore::PixelRect& place, void*& pixels)
{
    auto object = Create(pixels);
    object->m_unscaledWidth = source.m_unscaledWidth;
    object->m_unscaledHeight = source.m_unscaledHeight;
    object->m_filePath = source.m_filePath;
    object->m_colorSpace = source.m_colorSpace;
    object->setFramePlace(place.x, place.y, source.getFrameWidth(), source.getFrameHeight());
    return object;
}

bool MImage::initialize()
{
    MObject::initialize();
    // Runs on fresh objects and after copy construction, when no buffer is owned.
    adopt(nullptr);
    return true;
}

void MImage::initialize(int width, int height, unsigned depth, unsigned spectrum)
{
    adopt(nullptr);
    if (width <= 0 || height <= 0 || depth == 0 || spectrum == 0)
        return;
    bool fresh = false;
    ToolkitImage* image =
        newToolkitImage(static_cast<unsigned>(width), static_cast<unsigned>(height), depth, spectrum, &fresh);
    // Whoever asks for a buffer by its sizes starts from black: what the allocator hands out may hold the
    // pixels of a picture released before. In one-shot work a large fresh buffer has its pages made black
    // by the system, which hands each out when it is first written: a frame that a decoded picture is about
    // to cover then holds no memory while the picture is decoded, and its pages are taken once, by the
    // bands that write it. Any other buffer is blackened in pieces on every core when it is first asked
    // for, which takes fresh pages on every core too: a live render's frames, whose pages a next render
    // would take from the system again, a spare buffer, resident already, and any while a run keeps
    // spares (then written whole); a picture laid over all of it takes it without (imageToOverwrite).
    float* data = image->data();
    const std::size_t values = image->size();
    if (fresh && SpareImages::givesPagesBack() && values * sizeof(float) >= SpareImages::MinimumBytes) {
        blackenPages(data, values);
        adopt(image);
        return;
    }
    adopt(image);
    m_clearingOwed = true;
}

void MImage::setImage(void* image)
{
    adopt(static_cast<ToolkitImage*>(image));
}

float* MImage::getPixels()
{
    return buffer() ? buffer()->data() : nullptr;
}

void MImage::getPixel(int x, int y, float& r, float& g, float& b, float& a) const
{
    if (!buffer() || x < 0 || y < 0 || x >= buffer()->width() || y >= buffer()->height())
        return;
    float* values[4] = {&r, &g, &b, &a};
    // The spectrum field says how many channels there are; never more than the buffer holds.
    const uint64_t channels = m_spectrum;
    if (channels < 1 || channels > 4 || channels > static_cast<uint64_t>(buffer()->spectrum()))
        return;
    for (uint64_t c = 0; c < channels; ++c)
        *values[c] = (*buffer())(x, y, 0, static_cast<unsigned>(c));
}

void MImage::setPixel(int x, int y, float r, float g, float b, float a)
{
    if (!buffer() || x < 0 || y < 0 || x >= buffer()->width() || y >= buffer()->height())
        return;
    const float values[4] = {r, g, b, a};
    const uint64_t channels = m_spectrum;
    if (channels < 1 || channels > 4 || channels > static_cast<uint64_t>(buffer()->spectrum()))
        return;
    for (uint64_t c = 0; c < channels; ++c)
        (*buffer())(x, y, 0, static_cast<unsigned>(c)) = values[c];
}

void MImage::clear()
{
    if (buffer())
        buffer()->fill(0.0f);
}

bool MImage::premultiply()
{
    return forEachColour([](float& red, float& green, float& blue, float alpha) {
        const float a = alpha / 255.0f;
        red *= a;
        green *= a;
        blue *= a;
    });
}

bool MImage::unpremultiply()
{
    return forEachColour([](float& red, float& green, float& blue, float alpha) {
        if (alpha <= 0.0f || alpha >= 255.0f)
            return;
        const float f = static_cast<float>(255.0 / alpha);
        red *= f;
        green *= f;
        blue *= f;
    });
}

bool MImage::toSRGB()
{
    if (!buffer() || m_colorSpace != RGB)
        return false;
    buffer()->RGBtosRGB();
    m_colorSpace = SRGB;
    return true;
}

bool MImage::toRGB()
{
    if (!buffer() || m_colorSpace != SRGB)
        return false;
    buffer()->sRGBtoRGB();
    m_colorSpace = RGB;
    return true;
}

void MImage::normalize(float min, float max)
{
    if (!buffer() || buffer()->is_empty())
        return;
    // A constant buffer is filled with the first bound.
    float lo = 0.0f;
    const float hi = buffer()->max_min(lo);
    if (lo == hi) {
        buffer()->fill(min);
        return;
    }
    buffer()->normalize(min, max);
}

bool MImage::isTransparent() const
{
    if (!buffer())
        return true;
    if (buffer()->spectrum() != 4)
        return false;
    const size_t plane = static_cast<size_t>(buffer()->width()) * buffer()->height() * buffer()->depth();
    const float* alpha = buffer()->data() + 3 * plane;
    for (size_t i = 0; i < plane; ++i)
        if (!(alpha[i] > -1.0f && alpha[i] < 1.0f))
            return false;
    return true;
}

bool MImage::mergeAlphaChannel()
{
    if (!buffer() || buffer()->spectrum() != 4)
        return false;
    const ToolkitImage& source = *buffer();
    auto* merged = newToolkitImage(source.width(), source.height(), source.depth(), 3);
    const size_t plane = static_cast<size_t>(source.width()) * source.height() * source.depth();
    const float* alpha = source.data() + 3 * plane;
    for (unsigned c = 0; c < 3; ++c) {
        const float* from = source.data() + c * plane;
        float* to = merged->data() + c * plane;
        for (size_t i = 0; i < plane; ++i)
            to[i] = from[i] * (alpha[i] / 255.0f);
    }
    adopt(merged);
    return true;
}

bool MImage::addAlphaChannel()
{
    if (!buffer() || buffer()->is_empty())
        return false;
    const unsigned colours = buffer()->spectrum();
    if (colours == 2 || colours == 4)
        return true;
    if (colours != 1 && colours != 3)
        return false;
    buffer()
        ->resize(-100, -100, -100, static_cast<int>(colours + 1), 0)
        .get_shared_channel(colours)
        .fill(255.0f);
    m_spectrum = buffer()->spectrum();
    return true;
}

} // namespace NMedia
