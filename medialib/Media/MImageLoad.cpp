#include "Media/Codecs/ImageCodecRegistry.h"
#include "Media/MImage.h"
#include "Media/ShortPath.h"

#include <exception>

namespace NMedia {

bool MImage::load(const std::string& path, uint64_t frame)
{
    m_log.clear();
    const std::string converted = toShortPath(path);
    if (converted.empty()) {
        m_log.addError("\"" + path + "\" does not exist");
        return false;
    }
    // The reader is chosen by the name the caller gave.
    const ImageCodec* codec = ImageCodecRegistry::instance().readerOf(path);
    if (!codec) {
        m_log.addError("\"" + converted + "\" is of a format that cannot be read");
        return false;
    }
    // The picture is decoded into a buffer of its own, so that a failure leaves this image as it was.
    DecodedImage decoded;
    try {
        if (!codec->read(converted, frame, decoded, &m_log))
            return false;
    } catch (const std::exception& e) {
        m_log.addError("\"" + path + "\" cannot be read: " + e.what());
        return false;
    }
    if (decoded.empty())
        return false;
    adopt(decoded.release());
    m_filePath = converted;
    return true;
}

bool MImage::loadReduced(const std::string& path, unsigned reduction)
{
    const ImageCodec* codec = ImageCodecRegistry::instance().readerOf(path);
    if (reduction <= 1 || !codec || !codec->readsReduced())
        return load(path, 0);
    m_log.clear();
    const std::string converted = toShortPath(path);
    if (converted.empty()) {
        m_log.addError("\"" + path + "\" does not exist");
        return false;
    }
    ImageHeader whole;
    DecodedImage decoded;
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
