#include "Core/AtomicFile.h"
#include "Core/File.h"
#include "Media/Codecs/BmpCodec.h"
#include "Media/Codecs/DecodedImage.h"
#include "Media/Codecs/JpegCodec.h"
#include "Media/Codecs/PngCodec.h"
#include "Media/Codecs/PnmCodec.h"
#include "Media/Codecs/TiffCodec.h"
#include "Media/ImageToolkit.h"
#include "Media/MGifEncoder.h"
#include "Media/MImage.h"
#include "Reflection/MString.h"

#include <cstring>
#include <exception>

namespace NMedia {

namespace {

enum class Writer { None, Gif, Tiff, Png, Jpeg, Ppm, Bmp };

constexpr int jpegQuality = 100;

// Letter case never changes what is written: ".PNG" keeps its alpha and its 16 bits as ".png" does.
bool inList(const std::string& extension, std::initializer_list<const char*> list)
{
    const std::string lower = NReflection::MString::lower(extension);
    for (const char* entry : list)
        if (lower == entry)
            return true;
    return false;
}

bool keepsAlpha(const std::string& extension)
{
    return inList(extension, {".ppm", ".png", ".tif", ".tiff", ".cimg"});
}

bool writesSixteenBits(const std::string& extension)
{
    return inList(extension, {".ppm", ".png", ".tif", ".tiff"});
}

Writer writerFor(const std::string& extension)
{
    if (inList(extension, {".gif"}))
        return Writer::Gif;
    if (inList(extension, {".tiff", ".tif"}))
        return Writer::Tiff;
    if (inList(extension, {".png"}))
        return Writer::Png;
    if (inList(extension, {".jpg", ".jpeg", ".jpe", ".jfif"}))
        return Writer::Jpeg;
    if (inList(extension, {".ppm"}))
        return Writer::Ppm;
    if (inList(extension, {".bmp"}))
        return Writer::Bmp;
    return Writer::None;
}

// Which buffer channels become which file channels. Grey stays grey where the format has grey, and is spread
// over red, green and blue where it has not; alpha is kept where the extension keeps it and the format can
// hold it, and otherwise the colours are composited on black, unless the extension keeps alpha that the
// format drops (PPM), which then writes the colours as they are.
SampleLayout layoutFor(Writer writer, unsigned spectrum, bool alphaKept, unsigned bits)
{
    const bool hasAlpha = spectrum == 2 || spectrum == 4;
    const bool colour = spectrum >= 3;
    const bool formatHasGrey = writer == Writer::Png || writer == Writer::Jpeg || writer == Writer::Tiff;
    const bool formatHasAlpha = writer == Writer::Png || writer == Writer::Tiff;
    const int alphaChannel = static_cast<int>(spectrum) - 1;

    SampleLayout layout;
    layout.bits = bits;
    const bool grey = !colour && formatHasGrey;
    const unsigned base = grey ? 1 : 3;
    for (unsigned k = 0; k < base; ++k)
        layout.source[k] = colour ? static_cast<int>(k) : 0;
    layout.channels = base;
    if (hasAlpha && alphaKept && formatHasAlpha) {
        layout.source[base] = alphaChannel;
        layout.fileAlpha = static_cast<int>(base);
        layout.channels = base + 1;
    }
    if (hasAlpha && !alphaKept)
        layout.compositeAlpha = alphaChannel;
    return layout;
}

// ": " and the system's text for the error number; nothing when there is none.
std::string systemReason(int error)
{
    return error ? std::string(": ") + std::strerror(error) : std::string();
}

} // namespace

bool MImage::acceptsBitDepth(const std::string& extension, ImageBitDepthEnum depth)
{
    if (depth == Bits8)
        return true;
    return depth == Bits16 && writesSixteenBits(extension);
}

bool MImage::acceptsAlphaChannel(const std::string& extension)
{
    return keepsAlpha(extension);
}

bool MImage::save(const std::string& path, ImageBitDepthEnum depth)
{
    m_log.clear();
    const std::string extension = NCore::File::getExtension(path);
    const bool alphaKept = keepsAlpha(extension);
    if (!m_image || m_image->is_empty()) {
        m_log.addError("an empty image cannot be saved to \"" + path + "\"");
        return false;
    }
    const Writer writer = writerFor(extension);
    if (writer == Writer::None) {
        m_log.addError("\"" + path + "\" names no image format that can be written");
        return false;
    }
    const unsigned spectrum = m_image->spectrum();
    if (spectrum > 4) {
        m_log.addError("an image of " + std::to_string(spectrum) + " channels cannot be saved");
        return false;
    }
    const unsigned bits = depth == Bits16 && writesSixteenBits(extension) ? 16 : 8;
    const SampleLayout layout = layoutFor(writer, spectrum, alphaKept, bits);
    const PlanarView view{m_image->data(), static_cast<uint32_t>(m_image->width()),
                          static_cast<uint32_t>(m_image->height()), static_cast<uint32_t>(m_image->depth()),
                          spectrum};

    try {
        if (writer == Writer::Gif) {
            // The frame the encoder maps onto its palette is a working copy of three channels.
            auto* working = newToolkitImage(view.width, view.height, 1, 3);
            for (unsigned c = 0; c < 3; ++c) {
                const float* from = view.plane(static_cast<unsigned>(layout.source[c]), 0);
                const float* alpha = layout.compositeAlpha >= 0
                                         ? view.plane(static_cast<unsigned>(layout.compositeAlpha), 0)
                                         : nullptr;
                float* to = working->data(0, 0, 0, c);
                const std::size_t plane = static_cast<std::size_t>(view.width) * view.height;
                for (std::size_t i = 0; i < plane; ++i) {
                    const float v = alpha ? from[i] * (alpha[i] / 255.0f) : from[i];
                    to[i] = v > 0.0f ? (v < 255.0f ? v : 255.0f) : 0.0f;
                }
            }
            void* pixels = working;
            auto frame = Create(pixels);
            MGifEncoder encoder;
            if (!encoder.create(path, static_cast<int>(m_width), static_cast<int>(m_height)) ||
                !encoder.write_frame(frame, 1.0)) {
                m_log.append(encoder.messages());
                encoder.discard();
                return false;
            }
            if (!encoder.close()) {
                m_log.append(encoder.messages());
                return false;
            }
        } else {
            NCore::AtomicFile file(path);
            if (!file.isOpen()) {
                m_log.addError("\"" + path + "\" cannot be created" + systemReason(file.error()));
                return false;
            }
            bool written = false;
            switch (writer) {
            case Writer::Tiff:
                written = TiffCodec::write(view, layout, file, &m_log);
                break;
            case Writer::Png:
                written = PngCodec::write(view, layout, file, &m_log);
                break;
            case Writer::Jpeg:
                written = JpegCodec::write(view, layout, jpegQuality, file, &m_log);
                break;
            case Writer::Ppm:
                written = PnmCodec::write(view, layout, file, &m_log);
                break;
            case Writer::Bmp:
                written = BmpCodec::write(view, layout, file, &m_log);
                break;
            case Writer::Gif:
            case Writer::None:
                break;
            }
            if (!written)
                return false;
            if (!file.commit()) {
                m_log.addError("\"" + path + "\" cannot be written" + systemReason(file.error()));
                return false;
            }
        }
    } catch (const std::exception& e) {
        m_log.addError("\"" + path + "\" cannot be written: " + e.what());
        return false;
    }
    m_filePath = path;
    return true;
}

} // namespace NMedia
