#include "Media/MImageInfo.h"

#include "Core/File.h"
#include "Media/Codecs/BmpCodec.h"
#include "Media/Codecs/ExrCodec.h"
#include "Media/Codecs/ImageFormat.h"
#include "Media/Codecs/JpegCodec.h"
#include "Media/Codecs/PngCodec.h"
#include "Media/Codecs/PnmCodec.h"
#include "Media/Codecs/RawCodec.h"
#include "Media/Codecs/TiffCodec.h"
#include "Media/MGifDecoder.h"
#include "Media/ShortPath.h"
#include "Reflection/ClassDefinition.h"

#include <exception>

namespace NMedia {

ZAVREK_DEFINE_CLASS(MImageInfo, "MCompound", MImageInfo_FIELDS)
ZAVREK_FIELD_DEF(MImageInfo, SCALAR, Frames, NReflection::MSize)

MImageInfo::~MImageInfo() = default;

MImageInfo::Shared MImageInfo::Create(const std::string& path, NCore::MessageLog* log)
{
    auto info = Create();
    if (!info->loadInfo(path, log))
        return nullptr;
    return info;
}

bool MImageInfo::loadInfo(const std::string& path, NCore::MessageLog* log)
{
    const std::string readerPath = toShortPath(path);
    const std::string extension = NCore::File::getExtension(path);
    setFramesValue(1);
    if (readerPath.empty()) {
        NCore::reportError(log, "\"" + path + "\" does not exist");
        return false;
    }
    try {
        switch (ImageFormats::fromExtension(extension)) {
        case ImageFormat::Raw:
            return load_raw_info(readerPath.c_str(), log);
        case ImageFormat::Jpeg:
            return load_jpeg_info(readerPath.c_str(), log);
        case ImageFormat::Png:
            return load_png_info(readerPath.c_str(), log);
        case ImageFormat::Gif:
            return load_gif_info(readerPath.c_str(), log);
        case ImageFormat::Tiff:
        case ImageFormat::Exr:
        case ImageFormat::Bmp:
        case ImageFormat::Pnm:
            return load_header_info(readerPath.c_str(), log);
        case ImageFormat::Unknown:
            break;
        }
    } catch (const std::exception& e) {
        NCore::reportError(log, "\"" + path + "\" cannot be read: " + e.what());
        return false;
    }
    NCore::reportError(log, "\"" + path + "\" is of a format that cannot be read");
    return false;
}

bool MImageInfo::load_raw_info(const char* path, NCore::MessageLog* log)
{
    if (!path)
        return false;
    RawInfo raw;
    if (!RawCodec::readInfo(path, raw, log))
        return false;
    setWidthValue(raw.width);
    setHeightValue(raw.height);
    setDepthValue(1);
    setSpectrumValue(raw.colors);
    setTimestampValue(raw.timestamp);
    setCameraValue(raw.camera);
    setArtistValue(raw.artist);
    setIsoValue(raw.iso);
    setShutterValue(raw.shutter);
    setApertureValue(raw.aperture);
    setFocalValue(raw.focal);
    return true;
}

bool MImageInfo::load_jpeg_info(const char* path, NCore::MessageLog* log)
{
    ImageHeader header;
    return path && JpegCodec::readHeader(path, header, log) && setHeader(header);
}

bool MImageInfo::load_png_info(const char* path, NCore::MessageLog* log)
{
    ImageHeader header;
    return path && PngCodec::readHeader(path, header, log) && setHeader(header);
}

bool MImageInfo::setHeader(const ImageHeader& header)
{
    setWidthValue(header.width);
    setHeightValue(header.height);
    setSpectrumValue(header.spectrum);
    setDepthValue(header.depth);
    return true;
}

bool MImageInfo::load_gif_info(const char* path, NCore::MessageLog* log)
{
    if (!path)
        return false;
    MGifDecoder decoder;
    if (!decoder.open(path)) {
        if (log)
            log->append(decoder.messages());
        return false;
    }
    setFramesValue(decoder.frames());
    setWidthValue(decoder.getWidth());
    setHeightValue(decoder.getHeight());
    setSpectrumValue(4);
    setDepthValue(1);
    decoder.close();
    return true;
}

bool MImageInfo::load_header_info(const char* path, NCore::MessageLog* log)
{
    if (!path)
        return false;
    ImageHeader header;
    bool ok = false;
    switch (ImageFormats::fromExtension(NCore::File::getExtension(path))) {
    case ImageFormat::Tiff:
        ok = TiffCodec::readHeader(path, header, log);
        break;
    case ImageFormat::Exr:
        ok = ExrCodec::readHeader(path, header, log);
        break;
    case ImageFormat::Bmp:
        ok = BmpCodec::readHeader(path, header, log);
        break;
    case ImageFormat::Pnm:
        ok = PnmCodec::readHeader(path, header, log);
        break;
    default:
        NCore::reportError(log, std::string("\"") + path + "\" is of a format that cannot be read");
        break;
    }
    return ok && setHeader(header);
}

} // namespace NMedia
