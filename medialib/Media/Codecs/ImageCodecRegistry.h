#pragma once

#include "Media/Codecs/ImageCodec.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace NMedia {

// The table of image formats: one codec per format, chosen by the file name's extension. A format is added
// by writing its codec class and naming it in the registry's constructor, the one list of formats.
//
// The registry is built once, on first use, by whichever thread comes first (the others wait for it), and
// only read afterwards, so it serves every thread.
class ImageCodecRegistry
{
public:
    static const ImageCodecRegistry& instance();

    // By the extension with its dot, without regard to letter case; null for an extension no codec reads or
    // writes.
    const ImageCodec* reader(const std::string& extension) const;
    const ImageCodec* writer(const std::string& extension) const;
    // By the extension of the file name in the path (NCore::File::getExtension).
    const ImageCodec* readerOf(const std::string& path) const;
    // Every format has its codec; null only for a value that names no format.
    const ImageCodec* find(ImageFormat format) const;
    // In the order of the table.
    const std::vector<std::unique_ptr<const ImageCodec>>& codecs() const { return m_codecs; }

    ImageCodecRegistry(const ImageCodecRegistry&) = delete;
    ImageCodecRegistry& operator=(const ImageCodecRegistry&) = delete;

private:
    ImageCodecRegistry();
    template <class Codec> void add();

    std::vector<std::unique_ptr<const ImageCodec>> m_codecs;
    std::map<std::string, const ImageCodec*> m_readers;
    std::map<std::string, const ImageCodec*> m_writers;
};

} // namespace NMedia
