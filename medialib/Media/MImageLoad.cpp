#include "Media/Codecs/ImageCodecRegistry.h"
#include "Media/MImage.h"
#include "Media/ShortPath.h"

#include <exception>

namespace NMedia {

namespace {

// Decodes the file's frame with the reader its name chooses; false, with the reason in the log, when the
// name gives no file or no format that can be read, or the reader fails. converted is the path as it was
// read.
bool decodeFile(const std::string& path, uint64_t frame, DecodedImage& decoded, std::string& converted,
                NCore::MessageLog& log, RowWatch* watch = nullptr)
{
    converted = toShortPath(path);
    if (converted.empty()) {
        log.addError("\"" + path + "\" does not exist");
        return false;
    }
    // The reader is chosen by the name the caller gave.
    const ImageCodec* codec = ImageCodecRegistry::instance().readerOf(path);
    if (!codec) {
        log.addError("\"" + converted + "\" is of a format that cannot be read");
        return false;
    }
    decoded.readFrom(converted);
    decoded.watchRows(watch);
    try {
        return codec->read(converted, frame, decoded, &log) && !decoded.empty();
    } catch (const std::exception& e) {
        log.addError("\"" + path + "\" cannot be read: " + e.what());
        return false;
    }
}

} // namespace

bool MImage::load(const std::string& path, uint64_t frame)
{
    return loadWatched(path, frame, nullptr);
}

bool MImage::loadWatched(const std::string& path, uint64_t frame, RowWatch* watch)
{
    m_log.clear();
    // The picture is decoded into a buffer of its own, so that a failure leaves this image as it was.
    DecodedImage decoded;
    std::string converted;
    if (!decodeFile(path, frame, decoded, converted, m_log, watch))
        return false;
    adopt(decoded.release());
    m_filePath = converted;
    return true;
}

bool MImage::loadInto(const std::string& path, uint64_t frame, bool& into, Shared& other)
{
    into = false;
    other.reset();
    m_log.clear();
    DecodedImage decoded;
    decoded.decodeInto(buffer());
    std::string converted;
    const bool read = decodeFile(path, frame, decoded, converted, m_log);
    into = decoded.touchedTarget();
    if (!read)
        return false;
    if (decoded.inTarget())
        return true;
    // Read elsewhere after all (a reader that reshaped what it decoded): this image's channels hold
    // nothing of the picture.
    if (into) {
        m_log.addError("\"" + path + "\" was not read whole into the picture");
        return false;
    }
    other = Create();
    other->adopt(decoded.release());
    other->m_filePath = converted;
    return true;
}

bool MImage::loadReduced(const std::string& path, unsigned reduction, RowWatch* watch)
{
    const ImageCodec* codec = ImageCodecRegistry::instance().readerOf(path);
    if (reduction <= 1 || !codec || !codec->readsReduced())
        return loadWatched(path, 0, watch);
    m_log.clear();
    const std::string converted = toShortPath(path);
    if (converted.empty()) {
        m_log.addError("\"" + path + "\" does not exist");
        return false;
    }
    ImageHeader whole;
    DecodedImage decoded;
    decoded.readFrom(converted);
    decoded.watchRows(watch);
    try {
        if (!codec->readReduced(converted, reduction, decoded, whole, &m_log))
            return false;
    } catch (const std::exception& e) {
        m_log.addError("\"" + path + "\" cannot be read: " + e.what());
        return false;
    }
    adopt(decoded.release());
    m_unscaledWidth = whole.width;
    m_unscaledHeight = whole.height;
    m_filePath = converted;
    return true;
}

} // namespace NMedia
