#include "Media/Codecs/ExrCodec.h"

#include <ImfArray.h>
#include <ImfChannelList.h>
#include <ImfFrameBuffer.h>
#include <ImfHeader.h>
#include <ImfInputFile.h>
#include <ImfRgbaFile.h>

#include <exception>

namespace NMedia {

namespace {

enum class ExrKind { None, Rgb, Luminance, Chroma };

struct ExrLayout
{
    ExrKind kind = ExrKind::None;
    bool alpha = false;
    unsigned channels = 0;
};

ExrLayout describe(const Imf::Header& header)
{
    const Imf::ChannelList& list = header.channels();
    auto has = [&](const char* name) { return list.findChannel(name) != nullptr; };
    ExrLayout layout;
    layout.alpha = has("A");
    if (has("R") && has("G") && has("B"))
        layout.kind = ExrKind::Rgb;
    else if (has("Y") && (has("RY") || has("BY")))
        layout.kind = ExrKind::Chroma;
    else if (has("Y"))
        layout.kind = ExrKind::Luminance;
    const unsigned base = layout.kind == ExrKind::Luminance ? 1 : 3;
    layout.channels = layout.kind == ExrKind::None ? 0 : base + (layout.alpha ? 1 : 0);
    return layout;
}

bool size(const Imf::Header& header, uint64_t& width, uint64_t& height)
{
    const Imath::Box2i window = header.dataWindow();
    const int64_t w = int64_t(window.max.x) - window.min.x + 1;
    const int64_t h = int64_t(window.max.y) - window.min.y + 1;
    if (w <= 0 || h <= 0)
        return false;
    width = static_cast<uint64_t>(w);
    height = static_cast<uint64_t>(h);
    return true;
}

std::string damaged(const std::string& path, const char* reason)
{
    return "\"" + path + "\" is a damaged OpenEXR file" +
           (reason && *reason ? std::string(": ") + reason : "");
}

void readRgb(Imf::InputFile& file, const ExrLayout& layout, DecodedImage& image)
{
    const Imath::Box2i window = file.header().dataWindow();
    const std::size_t rowStride = sizeof(float) * image.width();
    Imf::FrameBuffer frame;
    static const char* const rgbNames[4] = {"R", "G", "B", "A"};
    static const char* const greyNames[2] = {"Y", "A"};
    const char* const* names = layout.kind == ExrKind::Luminance ? greyNames : rgbNames;
    for (unsigned c = 0; c < layout.channels; ++c) {
        // The frame buffer is addressed by data-window coordinates.
        char* origin =
            reinterpret_cast<char*>(image.plane(c)) -
            static_cast<std::ptrdiff_t>(window.min.x) * static_cast<std::ptrdiff_t>(sizeof(float)) -
            static_cast<std::ptrdiff_t>(window.min.y) * static_cast<std::ptrdiff_t>(rowStride);
        frame.insert(names[c],
                     Imf::Slice(Imf::FLOAT, origin, sizeof(float), rowStride, 1, 1, c == 3 ? 1.0 : 0.0));
    }
    file.setFrameBuffer(frame);
    file.readPixels(window.min.y, window.max.y);
}

void readChroma(const std::string& path, const ExrLayout& layout, DecodedImage& image)
{
    Imf::RgbaInputFile file(path.c_str());
    const Imath::Box2i window = file.dataWindow();
    const uint32_t width = image.width();
    Imf::Array2D<Imf::Rgba> rows(1, width);
    for (int y = window.min.y; y <= window.max.y; ++y) {
        file.setFrameBuffer(&rows[0][0] - window.min.x - static_cast<std::ptrdiff_t>(y) * width, 1, width);
        file.readPixels(y);
        const std::size_t offset = static_cast<std::size_t>(y - window.min.y) * width;
        for (uint32_t x = 0; x < width; ++x) {
            const Imf::Rgba& p = rows[0][x];
            image.plane(0)[offset + x] = p.r;
            image.plane(1)[offset + x] = p.g;
            image.plane(2)[offset + x] = p.b;
            if (layout.alpha)
                image.plane(3)[offset + x] = p.a;
        }
    }
}

} // namespace

bool ExrCodec::read(const std::string& path, DecodedImage& image, NCore::MessageLog* log)
{
    if (!ImageFormats::checkFile(path, ImageFormat::Exr, log))
        return false;
    try {
        Imf::InputFile file(path.c_str());
        const ExrLayout layout = describe(file.header());
        uint64_t width = 0;
        uint64_t height = 0;
        if (!size(file.header(), width, height)) {
            NCore::reportError(log, damaged(path, "the picture has no pixels"));
            return false;
        }
        if (layout.kind == ExrKind::None) {
            NCore::reportError(log, "\"" + path + "\" holds neither colour nor luminance channels");
            return false;
        }
        if (!image.allocate(width, height, 1, layout.channels, log))
            return false;
        if (layout.kind == ExrKind::Chroma)
            readChroma(path, layout, image);
        else
            readRgb(file, layout, image);
    } catch (const std::exception& e) {
        NCore::reportError(log, damaged(path, e.what()));
        return false;
    }
    image.scale(255.0f);
    return true;
}

bool ExrCodec::readHeader(const std::string& path, ImageHeader& header, NCore::MessageLog* log)
{
    if (!ImageFormats::checkFile(path, ImageFormat::Exr, log))
        return false;
    try {
        Imf::InputFile file(path.c_str());
        const ExrLayout layout = describe(file.header());
        if (layout.kind == ExrKind::None || !size(file.header(), header.width, header.height)) {
            NCore::reportError(log, "\"" + path + "\" holds neither colour nor luminance channels");
            return false;
        }
        header.depth = 1;
        header.spectrum = layout.channels;
    } catch (const std::exception& e) {
        NCore::reportError(log, damaged(path, e.what()));
        return false;
    }
    return true;
}

} // namespace NMedia
