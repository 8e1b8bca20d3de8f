/*
 * Turns an image into a file through the writer registered for the path's extension. A save first
 * has the image checked for pixels, then a writer and channel layout chosen, then the pixels and
 * declared size attached, and only then calls the writer. Refusals along the way are put in a
 * message log and come back as null or false.
 */
#include "Core/File.h"
#include "Media/Codecs/ImageCodecRegistry.h"
#include "Media/MImage.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Reflection/MString.h"

#include <exception>

namespace NMedia {

namespace {

// What the writer of the extension keeps; nothing for an extension without writer.
WrittenChannels writtenChannelsOf(const std::string& extension)
{
    const ImageCodec* writer = ImageCodecRegistry::instance().writer(extension);
    return writer ? writer->writtenChannels() : WrittenChannels{};
}

} // namespace

bool MImage::acceptsBitDepth(const std::string& extension, ImageBitDepthEnum depth)
{
    // Eight bits are accepted before the registry is asked, so true here does not mean that the
    // extension has a writer.
    if (depth == Bits8)
        return true;
    return depth == Bits16 && writtenChannelsOf(extension).sixteenBits;
}

bool MImage::acceptsAlphaChannel(const std::string& extension)
{
    // The toolkit's own format holds every channel; no writer makes it, so a save to it is refused.
    return writtenChannelsOf(extension).keepsAlpha || NReflection::MString::lower(extension) == ".cimg";
}

const ImageCodec* MImage::writerOf(const std::string& path, ImageBitDepthEnum depth, unsigned spectrum,
                                   PictureToWrite& picture, NCore::MessageLog& log)
{
    const ImageCodec* writer = ImageCodecRegistry::instance().writer(NCore::File::getExtension(path));
    if (!writer) {
        log.addError("\"" + path + "\" names no image format that can be written");
        return nullptr;
    }
    if (spectrum > 4) {
        log.addError("an image of " + std::to_string(spectrum) + " channels cannot be saved");
        return nullptr;
    }
    // A 16-bit request to a writer that keeps only 8 is lowered to 8 without a message, not
    // refused.
    const unsigned bits = depth == Bits16 && writer->writtenChannels().sixteenBits ? 16 : 8;
    // This wipes whatever the caller had put in the picture, so writingFor attaches the pixels
    // only after this call.
    picture = PictureToWrite();
    picture.layout = writer->layoutFor(spectrum, bits);
    return writer;
}

const ImageCodec* MImage::writingFor(const std::string& path, ImageBitDepthEnum depth,
                                     PictureToWrite& picture)
{
    m_log.clear();
    if (!buffer() || buffer()->is_empty()) {
        m_log.addError("an empty image cannot be saved to \"" + path + "\"");
        return nullptr;
    }
    const unsigned spectrum = buffer()->spectrum();
    const ImageCodec* writer = writerOf(path, depth, spectrum, picture, m_log);
    if (!writer)
        return nullptr;
    // The view points at the image's own buffer, which must stay in place until the write has
    // ended.
    picture.pixels = PlanarView{buffer()->data(), static_cast<uint32_t>(buffer()->width()),
                                static_cast<uint32_t>(buffer()->height()),
                                static_cast<uint32_t>(buffer()->depth()), spectrum};
    picture.declaredWidth = m_width;
    picture.declaredHeight = m_height;
    return writer;
}

bool MImage::save(const std::string& path, ImageBitDepthEnum depth)
{
    PictureToWrite picture;
    const ImageCodec* writer = writingFor(path, depth, picture);
    if (!writer)
        return false;
    try {
        if (!writer->write(picture, path, &m_log))
            return false;
    } catch (const std::exception& e) {
        m_log.addError("\"" + path + "\" cannot be written: " + e.what());
        return false;
    }
    // Reached only after a successful write, so a failed save keeps the earlier path.
    m_filePath = path;
    return true;
}

} // namespace NMedia
