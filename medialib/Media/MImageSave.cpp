#include "Core/File.h"
#include "Media/Codecs/ImageCodecRegistry.h"
#include "Media/ImageToolkit.h"
#include "Media/MImage.h"
#include "Reflection/MString.h"

#include <exception>

namespace NMedia {

namespace {

// Which buffer channels become which file channels. Grey stays grey where the format has grey, and is spread
// over red, green and blue where it has not; alpha is kept where the extension keeps it and the format can
// hold it, and otherwise the colours are composited on black, unless the extension keeps alpha that the
// format drops (PPM), which then writes the colours as they are.
SampleLayout layoutFor(const WrittenChannels& format, unsigned spectrum, unsigned bits)
{
    const bool hasAlpha = spectrum == 2 || spectrum == 4;
    const bool colour = spectrum >= 3;
    const int alphaChannel = static_cast<int>(spectrum) - 1;

    SampleLayout layout;
    layout.bits = bits;
    const bool grey = !colour && format.grey;
    const unsigned base = grey ? 1 : 3;
    for (unsigned k = 0; k < base; ++k)
        layout.source[k] = colour ? static_cast<int>(k) : 0;
    layout.channels = base;
    if (hasAlpha && format.keepsAlpha && format.alpha) {
        layout.source[base] = alphaChannel;
        layout.fileAlpha = static_cast<int>(base);
        layout.channels = base + 1;
    }
    if (hasAlpha && !format.keepsAlpha)
        layout.compositeAlpha = alphaChannel;
    return layout;
}

// What the writer of the extension keeps; nothing for an extension without writer.
WrittenChannels writtenChannelsOf(const std::string& extension)
{
    const ImageCodec* writer = ImageCodecRegistry::instance().writer(extension);
    return writer ? writer->writtenChannels() : WrittenChannels{};
}

} // namespace

bool MImage::acceptsBitDepth(const std::string& extension, ImageBitDepthEnum depth)
{
    if (depth == Bits8)
        return true;
    return depth == Bits16 && writtenChannelsOf(extension).sixteenBits;
}

bool MImage::acceptsAlphaChannel(const std::string& extension)
{
    // The toolkit's own format holds every channel; no writer makes it, so a save to it is refused.
    return writtenChannelsOf(extension).keepsAlpha || NReflection::MString::lower(extension) == ".cimg";
}

bool MImage::save(const std::string& path, ImageBitDepthEnum depth)
{
    m_log.clear();
    const std::string extension = NCore::File::getExtension(path);
    if (!m_image || m_image->is_empty()) {
        m_log.addError("an empty image cannot be saved to \"" + path + "\"");
        return false;
    }
    const ImageCodec* writer = ImageCodecRegistry::instance().writer(extension);
    if (!writer) {
        m_log.addError("\"" + path + "\" names no image format that can be written");
        return false;
    }
    const unsigned spectrum = m_image->spectrum();
    if (spectrum > 4) {
        m_log.addError("an image of " + std::to_string(spectrum) + " channels cannot be saved");
        return false;
    }
    const WrittenChannels format = writer->writtenChannels();
    const unsigned bits = depth == Bits16 && format.sixteenBits ? 16 : 8;
    PictureToWrite picture;
    picture.pixels = PlanarView{m_image->data(), static_cast<uint32_t>(m_image->width()),
                                static_cast<uint32_t>(m_image->height()),
                                static_cast<uint32_t>(m_image->depth()), spectrum};
    picture.layout = layoutFor(format, spectrum, bits);
    picture.declaredWidth = m_width;
    picture.declaredHeight = m_height;
    try {
        if (!writer->write(picture, path, &m_log))
            return false;
    } catch (const std::exception& e) {
        m_log.addError("\"" + path + "\" cannot be written: " + e.what());
        return false;
    }
    m_filePath = path;
    return true;
}

} // namespace NMedia
