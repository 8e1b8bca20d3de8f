#pragma once

#include "Media/Codecs/ImageCodec.h"

#include <cstdio>
#include <string>

namespace NMedia {

// A format whose header, at the start of the file, alone tells the picture's size and channels, and whose
// pixels follow it (BMP, PNM). The reader and the information reader of every such format are these: the
// file is opened through the codec and its header read; the information is what the header tells, once the
// picture is within the pixel limit; a read allocates the picture and reads its pixels on from the header.
// A codec gives the header's type, which tells the picture (`ImageHeader picture() const`), and reads the
// header and the pixels.
template <class Header> class HeaderFirstCodec : public ImageCodec
{
public:
    bool read(const std::string& path, uint64_t, DecodedImage& image, NCore::MessageLog* log) const override
    {
        Header header;
        const FileHandle file = openWithHeader(path, header, log);
        if (!file)
            return false;
        const ImageHeader picture = header.picture();
        return image.allocate(picture.width, picture.height, picture.depth, picture.spectrum, log) &&
               readPixels(file.get(), path, header, image, log);
    }

    bool readInfo(const std::string& path, ImageFileInfo& info, NCore::MessageLog* log) const override
    {
        Header header;
        if (!openWithHeader(path, header, log))
            return false;
        const ImageHeader picture = header.picture();
        if (!DecodedImage::withinLimit(path, picture.width, picture.height, picture.depth, log))
            return false;
        info.header = picture;
        return true;
    }

protected:
    using ImageCodec::ImageCodec;

    // The header from the file's start; says why not.
    virtual bool readHeader(std::FILE* file, const std::string& path, Header& header,
                            NCore::MessageLog* log) const = 0;
    // The pixels after the header into the image, which has the picture's size and channels; says why not.
    virtual bool readPixels(std::FILE* file, const std::string& path, const Header& header,
                            DecodedImage& image, NCore::MessageLog* log) const = 0;

private:
    // The file opened through the codec and its header read; empty, with the reason, otherwise.
    FileHandle openWithHeader(const std::string& path, Header& header, NCore::MessageLog* log) const
    {
        FileHandle file = openFile(path, log);
        if (file && !readHeader(file.get(), path, header, log))
            file.reset();
        return file;
    }
};

// The members every codec of a header-first format declares: its constructor, which gives its row of the
// table, its signature test and its readers of the header and of the pixels.
#define ZAVREK_HEADER_FIRST_CODEC(Codec, Header)                                                             \
public:                                                                                                      \
    Codec();                                                                                                 \
    bool hasSignature(const unsigned char* bytes, std::size_t size) const override;                          \
                                                                                                             \
protected:                                                                                                   \
    bool readHeader(std::FILE* file, const std::string& path, Header& header, NCore::MessageLog* log)        \
        const override;                                                                                      \
    bool readPixels(std::FILE* file, const std::string& path, const Header& header, DecodedImage& image,     \
                    NCore::MessageLog* log) const override;

} // namespace NMedia
