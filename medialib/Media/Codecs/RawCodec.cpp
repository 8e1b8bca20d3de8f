#include "Media/Codecs/RawCodec.h"

#include "Media/Codecs/TiffCodec.h"

#include <libraw/libraw.h>

#include "Core/File.h"

#include <cstring>
#include <exception>
#include <memory>

namespace NMedia {

namespace {

// Files above this size are read in pieces by LibRaw rather than held whole.
constexpr INT64 bigFileThreshold = 262144000;
// LibRaw's fatal error codes lie below this; the others are warnings the decode survives.
constexpr int fatalBelow = -100000;

struct MemoryImageDeleter
{
    void operator()(libraw_processed_image_t* image) const { LibRaw::dcraw_clear_mem(image); }
};

// LibRaw's reader of the file, which counts the bytes it hands out into `read`.
template <class Stream> class CountedStream : public Stream
{
public:
    CountedStream(const char* name, uint64_t& read) : Stream(name), m_read(read) {}

    int read(void* data, size_t size, size_t count) override
    {
        const int items = Stream::read(data, size, count);
        if (items > 0)
            m_read += uint64_t(items) * size;
        return items;
    }
    int get_char() override
    {
        const int c = Stream::get_char();
        if (c != EOF)
            ++m_read;
        return c;
    }

private:
    uint64_t& m_read;
};

// The file as LibRaw reads it, outliving the processor that reads it, and how many bytes it has read of it.
// Files above the threshold are read in pieces rather than held whole.
struct RawFile
{
    uint64_t bytesRead = 0;
    std::unique_ptr<LibRaw_abstract_datastream> stream;

    bool open(const std::string& path)
    {
        if (NCore::File::fileSize(path) > bigFileThreshold)
            stream = std::make_unique<CountedStream<LibRaw_bigfile_datastream>>(path.c_str(), bytesRead);
        else
            stream = std::make_unique<CountedStream<LibRaw_file_datastream>>(path.c_str(), bytesRead);
        return stream->valid() != 0;
    }
};

// Every coding LibRaw decodes takes more than a byte for 1024 samples of the sensor (deflate at most about
// one for 516 samples of 16 bits, a DCT block of 64 at least two codes, the others at least a bit a
// sample): a decoder that read less of the file has made up the picture in place of data it did not find.
constexpr uint64_t samplesPerByteAtMost = 1024;

// What LibRaw tells of a read, which it would otherwise print on the standard error; said in the read's own
// messages, naming the file.
struct RawMessages
{
    std::string path;
    NCore::MessageLog* log = nullptr;
    bool endedEarly = false;
    int damagedAt = -1;
    bool outOfMemory = false;

    // LibRaw calls this at the first damaged sample of a decode; an offset of -1 is the file's end.
    static void onDataError(void* data, const char*, const int offset)
    {
        auto* messages = static_cast<RawMessages*>(data);
        if (offset < 0)
            messages->endedEarly = true;
        else if (messages->damagedAt < 0)
            messages->damagedAt = offset;
    }

    static void onMemoryError(void* data, const char*, const char*)
    {
        static_cast<RawMessages*>(data)->outOfMemory = true;
    }

    // Why LibRaw's call failed with the code.
    void fail(int code) const
    {
        if (endedEarly)
            NCore::reportError(log, "\"" + path + "\" is cut short: its sensor data ends early");
        else if (outOfMemory)
            NCore::reportError(log, "there is not enough memory to read \"" + path + "\"");
        else
            NCore::reportError(log, "\"" + path +
                                        "\" cannot be read as a camera raw file: " + libraw_strerror(code));
    }

    // What a read that succeeded passed over.
    void warn() const
    {
        if (!log)
            return;
        if (endedEarly)
            log->addWarning("\"" + path + "\" is cut short: part of its picture is missing");
        else if (damagedAt >= 0)
            log->addWarning("\"" + path + "\" is damaged at byte " + std::to_string(damagedAt) +
                            ": part of its picture may be wrong");
    }
};

bool openRaw(const ImageCodec& codec, RawFile& file, LibRaw& raw, RawMessages& messages,
             const std::string& path, NCore::MessageLog* log)
{
    if (!codec.checkFile(path, log))
        return false;
    messages.path = path;
    messages.log = log;
    if (!file.open(path)) {
        NCore::reportError(log, "\"" + path + "\" cannot be opened");
        return false;
    }
    raw.set_dataerror_handler(&RawMessages::onDataError, &messages);
    raw.set_memerror_handler(&RawMessages::onMemoryError, &messages);
    const int opened = raw.open_datastream(file.stream.get());
    if (opened != LIBRAW_SUCCESS) {
        messages.fail(opened);
        return false;
    }
    const libraw_image_sizes_t& sizes = raw.imgdata.sizes;
    return DecodedImage::withinLimit(path, sizes.raw_width, sizes.raw_height, 1, log) &&
           DecodedImage::withinLimit(path, sizes.width, sizes.height, 1, log);
}

} // namespace

// The camera formats LibRaw is asked to decode.
RawCodec::RawCodec()
    : ImageCodec(ImageFormat::Raw, "camera raw",
                 {".cr2", ".crw", ".dcr", ".mrw", ".nef", ".orf", ".pix", ".ptx", ".raf", ".srf"})
{
}

bool RawCodec::hasSignature(const unsigned char* b, std::size_t n) const
{
    return TiffCodec::hasTiffSignature(b, n) || startsWith(b, n, "IIRO", 4) || startsWith(b, n, "IIRS", 4) ||
           startsWith(b, n, "MMOR", 4) || startsWith(b, n, "FUJIFILM", 8) || startsWith(b, n, "\0MRM", 4) ||
           (n >= 14 && std::memcmp(b + 6, "HEAPCCDR", 8) == 0);
}

bool RawCodec::read(const std::string& path, uint64_t, DecodedImage& image, NCore::MessageLog* log) const
{
    try {
        RawMessages messages;
        RawFile file;
        auto raw = std::make_unique<LibRaw>(0);
        raw->imgdata.params.output_bps = 16;
        if (!openRaw(*this, file, *raw, messages, path, log))
            return false;
        const uint64_t header = file.bytesRead;
        int code = raw->unpack();
        if (code != LIBRAW_SUCCESS) {
            messages.fail(code);
            return false;
        }
        // Before the picture is developed, at the cost of several times its sensor's samples.
        const uint64_t sensor = uint64_t(raw->imgdata.sizes.raw_width) * raw->imgdata.sizes.raw_height;
        if (file.bytesRead - header < sensor / samplesPerByteAtMost) {
            NCore::reportError(log, messages.endedEarly
                                        ? "\"" + path + "\" is cut short: none of its picture is left"
                                        : "\"" + path +
                                              "\" is a damaged camera raw file: next to nothing of its "
                                              "sensor data can be decoded");
            return false;
        }
        code = raw->dcraw_process();
        if (code < fatalBelow) {
            messages.fail(code);
            return false;
        }
        int error = 0;
        std::unique_ptr<libraw_processed_image_t, MemoryImageDeleter> developed(
            raw->dcraw_make_mem_image(&error));
        if (!developed) {
            messages.fail(error);
            return false;
        }
        if (developed->type != LIBRAW_IMAGE_BITMAP || (developed->colors != 3 && developed->colors != 4) ||
            developed->bits != 16) {
            NCore::reportError(log, "\"" + path + "\" develops to a picture of an unexpected layout");
            return false;
        }
        const uint64_t rowSamples = static_cast<uint64_t>(developed->width) * developed->colors;
        if (developed->data_size < rowSamples * 2 * developed->height)
            return false;
        if (!image.allocate(developed->width, developed->height, 1, developed->colors, log))
            return false;
        const auto* samples = reinterpret_cast<const uint16_t*>(developed->data);
        for (uint32_t y = 0; y < developed->height; ++y)
            image.storeRow(y, 0, samples + rowSamples * y, developed->colors, 255.0f / 65535.0f);
        raw->recycle();
        messages.warn();
    } catch (const std::exception& e) {
        NCore::reportError(log, "\"" + path + "\" cannot be read as a camera raw file: " + e.what());
        return false;
    }
    return true;
}

bool RawCodec::readInfo(const std::string& path, ImageFileInfo& info, NCore::MessageLog* log) const
{
    try {
        RawMessages messages;
        RawFile file;
        auto raw = std::make_unique<LibRaw>(0);
        if (!openRaw(*this, file, *raw, messages, path, log))
            return false;
        const int code = raw->adjust_sizes_info_only();
        if (code != LIBRAW_SUCCESS) {
            messages.fail(code);
            return false;
        }
        const libraw_data_t& data = raw->imgdata;
        // Pictures turned by a quarter have their sizes exchanged.
        const bool turned = (data.sizes.flip & 4) != 0;
        info.header.width = turned ? data.sizes.height : data.sizes.width;
        info.header.height = turned ? data.sizes.width : data.sizes.height;
        info.header.depth = 1;
        info.header.spectrum = static_cast<uint64_t>(data.idata.colors);
        info.hasCapture = true;
        CaptureData& shot = info.capture;
        shot.timestamp = static_cast<int64_t>(data.other.timestamp);
        shot.camera = std::string(data.idata.make) + " " + data.idata.model;
        shot.artist = data.other.artist;
        shot.iso = data.other.iso_speed;
        shot.shutter = data.other.shutter;
        shot.aperture = data.other.aperture;
        shot.focal = data.other.focal_len;
        messages.warn();
    } catch (const std::exception& e) {
        NCore::reportError(log, "\"" + path + "\" cannot be read as a camera raw file: " + e.what());
        return false;
    }
    return true;
}

} // namespace NMedia
