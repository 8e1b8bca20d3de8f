#include "Core/File.h"
#include "Media/Codecs/BmpCodec.h"
#include "Media/Codecs/ExrCodec.h"
#include "Media/Codecs/JpegCodec.h"
#include "Media/Codecs/PngCodec.h"
#include "Media/Codecs/PnmCodec.h"
#include "Media/Codecs/RawCodec.h"
#include "Media/Codecs/TiffCodec.h"
#include "Media/ImageToolkit.h"
#include "Media/MGifDecoder.h"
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
    const ImageFormat format = ImageFormats::fromExtension(NCore::File::getExtension(path));
    bool loaded = false;
    try {
        if (format == ImageFormat::Raw)
            loaded = loadRaw(converted);
        else if (format == ImageFormat::Gif)
            loaded = loadGif(converted, frame);
        else
            loaded = loadImage(converted);
    } catch (const std::exception& e) {
        m_log.addError("\"" + path + "\" cannot be read: " + e.what());
        loaded = false;
    }
    if (!loaded || !m_image)
        return false;
    m_filePath = converted;
    return true;
}

bool MImage::loadReduced(const std::string& path, unsigned reduction)
{
    if (reduction <= 1 || ImageFormats::fromExtension(NCore::File::getExtension(path)) != ImageFormat::Jpeg)
        return load(path, 0);
    m_log.clear();
    const std::string converted = toShortPath(path);
    if (converted.empty()) {
        m_log.addError("\"" + path + "\" does not exist");
        return false;
    }
    ImageHeader header;
    DecodedImage decoded;
    try {
        if (!JpegCodec::readHeader(converted, header, &m_log) ||
            !JpegCodec::read(converted, decoded, &m_log, reduction))
            return false;
    } catch (const std::exception& e) {
        m_log.addError("\"" + path + "\" cannot be read: " + e.what());
        return false;
    }
    adopt(decoded.release());
    m_unscaledWidth = header.width;
    m_unscaledHeight = header.height;
    m_filePath = converted;
    return true;
}

bool MImage::loadImage(const std::string& path)
{
    const ImageFormat format = ImageFormats::fromExtension(NCore::File::getExtension(path));
    DecodedImage decoded;
    bool ok = false;
    switch (format) {
    case ImageFormat::Png:
        ok = PngCodec::read(path, decoded, &m_log);
        break;
    case ImageFormat::Jpeg:
        ok = JpegCodec::read(path, decoded, &m_log);
        break;
    case ImageFormat::Tiff:
        ok = TiffCodec::read(path, decoded, &m_log);
        break;
    case ImageFormat::Exr:
        ok = ExrCodec::read(path, decoded, &m_log);
        break;
    case ImageFormat::Bmp:
        ok = BmpCodec::read(path, decoded, &m_log);
        break;
    case ImageFormat::Pnm:
        ok = PnmCodec::read(path, decoded, &m_log);
        break;
    case ImageFormat::Gif:
    case ImageFormat::Raw:
    case ImageFormat::Unknown:
        m_log.addError("\"" + path + "\" is of a format that cannot be read");
        return false;
    }
    if (!ok)
        return false;
    adopt(decoded.release());
    return true;
}

bool MImage::loadRaw(const std::string& path)
{
    DecodedImage decoded;
    if (!RawCodec::read(path, decoded, &m_log))
        return false;
    adopt(decoded.release());
    return true;
}

bool MImage::loadGif(const std::string& path, uint64_t frame)
{
    // The frame is decoded into an image of its own, so that a failure leaves this one as it was.
    auto decoded = Create();
    MGifDecoder decoder;
    if (!decoder.open(path) || !decoder.read_frame(frame, decoded)) {
        m_log.append(decoder.messages());
        return false;
    }
    decoder.close();
    void* pixels = decoded->getImage();
    decoded->m_image = nullptr;
    decoded->adopt(nullptr);
    adopt(static_cast<ToolkitImage*>(pixels));
    return true;
}

} // namespace NMedia
