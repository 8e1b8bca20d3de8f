#pragma once

#include "Core/AtomicFile.h"
#include "Core/MessageLog.h"
#include "Media/Codecs/DecodedImage.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace NMedia {

// The file formats the compiled-in readers and writers handle. Nothing else is ever read: a file reaches a
// reader only when its extension names the format and its leading bytes agree.
enum class ImageFormat { Png, Jpeg, Tiff, Exr, Bmp, Pnm, Gif, Raw };

// What a header tells of a picture, read without decoding its pixels.
struct ImageHeader
{
    uint64_t width = 0;
    uint64_t height = 0;
    uint64_t depth = 1;
    uint64_t spectrum = 0;
};

// What a camera raw file tells of the shot, read without unpacking the sensor data.
struct CaptureData
{
    int64_t timestamp = 0;
    std::string camera;
    std::string artist;
    float iso = 0;
    float shutter = 0;
    float aperture = 0;
    float focal = 0;
};

// What a file tells of its picture without its pixels being decoded: the size the reader would give, the
// frame count and, for camera raw files alone, the shot.
struct ImageFileInfo
{
    ImageHeader header;
    uint64_t frames = 1;
    bool hasCapture = false;
    CaptureData capture;
};

// The file of a picture encoded ahead of its write while its rows are packed (ImageCodec::encodeAhead), on
// threads of its own: each piece of rows is encoded once its rows are packed, and the writer takes what was
// encoded, encoding the rest itself. Told of the rows by the one thread that packs them.
class EncodingAhead
{
public:
    virtual ~EncodingAhead() = default;
    // Rows [0, rows) of the picture are packed, and stay as they are.
    virtual void rowsPacked(uint32_t rows) = 0;
};

// A picture on its way to a file: the planar pixels, how their channels become the file's samples, and the
// size the image declares, which a writer of a fixed canvas (the screen of a GIF file) takes and holds the
// pixels to.
struct PictureToWrite
{
    PlanarView pixels;
    SampleLayout layout;
    uint64_t declaredWidth = 0;
    uint64_t declaredHeight = 0;
    // The file samples of every row, slice after slice and layout.rowBytes(width) bytes a row, where they
    // were packed beforehand (PackedImage), so that the pixels may be gone by the time the file is
    // written; null where the writer packs each row from the pixels. Only a writer that writes rows
    // (ImageCodec::writesRows) is handed packed samples.
    const unsigned char* packed = nullptr;
    // What was encoded of the file ahead from the packed samples (ImageCodec::encodeAhead), which the
    // writer that made it takes; null for none.
    EncodingAhead* ahead = nullptr;

    // Row y of slice z as the file's samples into out: copied from the packed samples, or packed from the
    // pixels.
    void packRow(uint32_t y, uint32_t z, void* out) const;
};

// The rows of a file written about a quarter of a megabyte at a time: a write a row makes a large
// picture's file thousands of small writes. A writer fills row() and calls written() for each of the count
// rows in turn; the bytes of a row it leaves (a row's padding) stay 0.
class RowBatches
{
public:
    RowBatches(NCore::AtomicFile& file, std::size_t rowBytes, uint64_t count);
    unsigned char* row() { return m_rows.data() + m_held * m_rowBytes; }
    // Answers false once a write failed.
    bool written();

private:
    NCore::AtomicFile& m_file;
    std::size_t m_rowBytes;
    std::size_t m_batch;
    uint64_t m_left;
    std::size_t m_held = 0;
    std::vector<unsigned char> m_rows;
};

// What a format's writer keeps of a picture's channels.
struct WrittenChannels
{
    // Grey of its own; otherwise grey is spread over red, green and blue.
    bool grey = false;
    bool alpha = false;
    // Whether the extension keeps alpha: in the file where the format has it, otherwise by writing the
    // colours as they are. Without it the colours are composited on black.
    bool keepsAlpha = false;
    // 16-bit samples when they are asked for; otherwise always 8.
    bool sixteenBits = false;
};

// The members every codec class declares, written once: its constructor, which gives its row of the table
// (format, name, extensions, writer), its signature test, its reader and its information reader.
#define ZAVREK_IMAGE_CODEC(Codec)                                                                            \
public:                                                                                                      \
    Codec();                                                                                                 \
    bool hasSignature(const unsigned char* bytes, std::size_t size) const override;                          \
    bool read(const std::string& path, uint64_t frame, DecodedImage& image, NCore::MessageLog* log)          \
        const override;                                                                                      \
    bool readInfo(const std::string& path, ImageFileInfo& info, NCore::MessageLog* log) const override;

// The writer of a codec whose samples go into the temporary file that ImageCodec::write commits.
#define ZAVREK_IMAGE_CODEC_FILE_WRITER                                                                       \
protected:                                                                                                   \
    bool writeFile(const PictureToWrite& picture, NCore::AtomicFile& file, NCore::MessageLog* log)           \
        const override;

// One image file format: its extensions, its signature, its reader, its information reader and, where it has
// one, its writer. A codec holds no state of a read or a write, so one instance serves every thread at once;
// they are made once, by the registry (ImageCodecRegistry), and found through it.
class ImageCodec
{
public:
    using FileHandle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

    virtual ~ImageCodec();
    ImageCodec(const ImageCodec&) = delete;
    ImageCodec& operator=(const ImageCodec&) = delete;

    ImageFormat format() const { return m_format; }
    // As messages name it: "a PNG file".
    const std::string& name() const { return m_name; }
    // With their dots and in lower case: those a file is read under, and those it is written under (none for
    // a format without writer).
    const std::vector<std::string>& extensions() const { return m_extensions; }
    const std::vector<std::string>& writtenExtensions() const { return m_writtenExtensions; }

    virtual bool hasSignature(const unsigned char* bytes, std::size_t size) const = 0;

    // Decodes the picture (frame `frame` of a file of frames; the others have one) into a new buffer; says
    // why not. Every reader refuses a picture above the pixel limit before it allocates.
    virtual bool read(const std::string& path, uint64_t frame, DecodedImage& image,
                      NCore::MessageLog* log) const = 0;
    // Whether readReduced leaves detail out while it decodes, rather than decoding in full.
    virtual bool readsReduced() const { return false; }
    // Decodes at 1/reduction of the size (2, 4 or 8; any other value decodes in full), each side rounded up,
    // and gives the size of the whole picture too. The default decodes in full.
    virtual bool readReduced(const std::string& path, unsigned reduction, DecodedImage& image,
                             ImageHeader& whole, NCore::MessageLog* log) const;
    virtual bool readInfo(const std::string& path, ImageFileInfo& info, NCore::MessageLog* log) const = 0;

    // What the writer keeps of a picture's channels; nothing for a format without writer.
    const WrittenChannels& writtenChannels() const { return m_writtenChannels; }
    // Which channels of a buffer of `spectrum` channels become which file channels, at `bits` a sample.
    // Grey stays grey where the format has grey, and is spread over red, green and blue where it has not;
    // alpha is kept where the extension keeps it and the format can hold it, and otherwise the colours are
    // composited on black, unless the extension keeps alpha that the format drops (PPM), which then writes
    // the colours as they are.
    SampleLayout layoutFor(unsigned spectrum, unsigned bits) const;
    // Whether the writer writes the picture's rows as the layout packs them, and so takes packed samples
    // (PictureToWrite::packed); a writer that reads the pixels themselves does not.
    virtual bool writesRows() const { return true; }
    // Writes through a temporary file that replaces the target only when whole; says why not. A format
    // without writer refuses.
    virtual bool write(const PictureToWrite& picture, const std::string& path, NCore::MessageLog* log) const;
    // An encoding of the file ahead of its write, for a picture of packed samples (PictureToWrite::packed,
    // of its whole size) whose rows are packed from the top down; null where the writer encodes nothing
    // ahead.
    virtual std::unique_ptr<EncodingAhead> encodeAhead(const PictureToWrite& picture) const;

    // The regular file opened for reading, at its start, once its leading bytes name the format; empty, with
    // the reason, otherwise. A FIFO or a device is refused without waiting on it.
    FileHandle openFile(const std::string& path, NCore::MessageLog* log) const;
    bool checkFile(const std::string& path, NCore::MessageLog* log) const;

protected:
    ImageCodec(ImageFormat format, std::string name, std::vector<std::string> extensions,
               std::vector<std::string> writtenExtensions = {}, WrittenChannels writtenChannels = {});

    static bool startsWith(const unsigned char* bytes, std::size_t size, const char* prefix,
                           std::size_t length);

    // The samples into the temporary file that write() commits; for the formats that write() as it is.
    virtual bool writeFile(const PictureToWrite& picture, NCore::AtomicFile& file,
                           NCore::MessageLog* log) const;

private:
    ImageFormat m_format;
    std::string m_name;
    std::vector<std::string> m_extensions;
    std::vector<std::string> m_writtenExtensions;
    WrittenChannels m_writtenChannels;
};

} // namespace NMedia
