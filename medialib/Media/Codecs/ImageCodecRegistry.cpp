#include "Media/Codecs/ImageCodecRegistry.h"

#include "Core/File.h"
#include "Media/Codecs/BmpCodec.h"
#include "Media/Codecs/ExrCodec.h"
#include "Media/Codecs/GifCodec.h"
#include "Media/Codecs/JpegCodec.h"
#include "Media/Codecs/PngCodec.h"
#include "Media/Codecs/PnmCodec.h"
#include "Media/Codecs/RawCodec.h"
#include "Media/Codecs/TiffCodec.h"
#include "Reflection/MString.h"

namespace NMedia {

namespace {

const ImageCodec* lookUp(const std::map<std::string, const ImageCodec*>& table, const std::string& extension)
{
    const auto found = table.find(NReflection::MString::lower(extension));
    return found == table.end() ? nullptr : found->second;
}

} // namespace

ImageCodecRegistry::ImageCodecRegistry()
{
    add<PngCodec>();
    add<JpegCodec>();
    add<TiffCodec>();
    add<ExrCodec>();
    add<BmpCodec>();
    add<PnmCodec>();
    add<GifCodec>();
    add<RawCodec>();
}

template <class Codec> void ImageCodecRegistry::add()
{
    const ImageCodec* codec = m_codecs.emplace_back(std::make_unique<const Codec>()).get();
    // An extension belongs to the first codec that names it; the registry's test finds none named twice.
    for (const auto& extension : codec->extensions())
        m_readers.emplace(extension, codec);
    for (const auto& extension : codec->writtenExtensions())
        m_writers.emplace(extension, codec);
}

const ImageCodecRegistry& ImageCodecRegistry::instance()
{
    // A function's static is made once, by the first thread to get here, while any other waits for it: the
    // same guarantee as std::call_once.
    static const ImageCodecRegistry registry;
    return registry;
}

const ImageCodec* ImageCodecRegistry::reader(const std::string& extension) const
{
    return lookUp(m_readers, extension);
}

const ImageCodec* ImageCodecRegistry::writer(const std::string& extension) const
{
    return lookUp(m_writers, extension);
}

const ImageCodec* ImageCodecRegistry::readerOf(const std::string& path) const
{
    return reader(NCore::File::getExtension(path));
}

const ImageCodec* ImageCodecRegistry::find(ImageFormat format) const
{
    for (const auto& codec : m_codecs)
        if (codec->format() == format)
            return codec.get();
    return nullptr;
}

} // namespace NMedia
