#include "Media/Codecs/MGifEncoder.h"

#include "Core/AtomicFile.h"
#include "Media/Codecs/GifError.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <gif_lib.h>

#include <cmath>
#include <cstring>
#include <unordered_map>
#include <vector>

namespace NMedia {

struct MGifEncoder::Private
{
    std::string path;
    std::unique_ptr<NCore::AtomicFile> target;
    GifFileType* file = nullptr;
    int32_t framesWritten = 0;
    std::vector<GifByteType> indexes;
    int paletteSize = 256;
    ColorMapObject* colorMap = nullptr;
    uint64_t width = 0;
    uint64_t height = 0;
    bool open = false;
    // A file whose start, or a frame of which, could not be written is never put in the target's place.
    bool broken = false;
    // The bytes of the frame being written. A frame reaches the file only whole: giflib can fail partway
    // through one (an allocation, a write), and what it wrote of it until then would spoil the file.
    std::vector<GifByteType> frameBytes;
    bool holdingFrame = false;
    NCore::MessageLog log;

    // Frees giflib's side; the target is committed or discarded by the caller.
    bool finish()
    {
        bool ok = true;
        if (file) {
            int error = 0;
            ok = EGifCloseFile(file, &error) == GIF_OK;
            file = nullptr;
        }
        if (colorMap) {
            GifFreeMapObject(colorMap);
            colorMap = nullptr;
        }
        std::vector<GifByteType>().swap(indexes);
        std::vector<GifByteType>().swap(frameBytes);
        open = false;
        framesWritten = 0;
        return ok;
    }

    bool fail(const std::string& why)
    {
        log.addError("the GIF file \"" + path + "\" cannot be written: " + why);
        return false;
    }
    // A step of the file that the system refused (a full disk), with the system's reason.
    bool failOnDisk(const std::string& step)
    {
        const int error = target ? target->error() : 0;
        return fail(error ? step + ": " + std::strerror(error) : step);
    }

    // A step of giflib that failed: for the system's reason where giflib's write to the file failed (its
    // own text says only that the write failed), else for giflib's.
    bool failInGif(int error)
    {
        return target && target->error() ? failOnDisk("the file cannot be written")
                                         : fail(gifErrorText(error));
    }

    bool quantize(const PlanarView& frame);
    bool keepExactColours(const PlanarView& frame);
    bool writeFrame(const GraphicsControlBlock& control);
};

namespace {

// Called by giflib, so nothing may be thrown through it: a failure answers 0 bytes written.
int writeBytes(GifFileType* file, const GifByteType* bytes, int length)
{
    auto* d = static_cast<MGifEncoder::Private*>(file->UserData);
    if (length < 0)
        return 0;
    if (d->holdingFrame) {
        try {
            d->frameBytes.insert(d->frameBytes.end(), bytes, bytes + length);
        } catch (const std::exception&) {
            return 0;
        }
        return length;
    }
    return d->target->write(bytes, static_cast<std::size_t>(length)) ? length : 0;
}

} // namespace

MGifEncoder::MGifEncoder() : d(new Private) {}

MGifEncoder::~MGifEncoder()
{
    close();
}

bool MGifEncoder::create(const std::string& path, int width, int height)
{
    d->log.clear();
    if (d->open)
        discard();
    if (path.empty()) {
        d->log.addError("no GIF file was named");
        return false;
    }
    d->path = path;
    if (width <= 0 || height <= 0 || width > 65535 || height > 65535)
        return d->fail("a GIF screen is 1 to 65535 pixels wide and high");
    d->width = static_cast<uint64_t>(width);
    d->height = static_cast<uint64_t>(height);
    d->target = std::make_unique<NCore::AtomicFile>(path);
    if (!d->target->isOpen())
        return d->failOnDisk("the file cannot be created");
    int error = 0;
    d->file = EGifOpen(d.get(), writeBytes, &error);
    if (!d->file)
        return d->failInGif(error);
    d->open = true;
    d->broken = true;
    d->paletteSize = 256;
    try {
        d->indexes.resize(d->width * d->height);
    } catch (const std::bad_alloc&) {
        return d->fail("there is not enough memory");
    }
    d->colorMap = GifMakeMapObject(256, nullptr);
    if (!d->colorMap)
        return d->fail("there is not enough memory");
    d->colorMap->SortFlag = false;
    EGifSetGifVersion(d->file, true);
    if (EGifPutScreenDesc(d->file, width, height, 8, 0, nullptr) == GIF_ERROR)
        return d->failInGif(d->file->Error);
    d->broken = false;
    return true;
}

bool MGifEncoder::Private::quantize(const PlanarView& frame)
{
    if (frame.width != width || frame.height != height)
        return fail("the frame is not of the screen's size");
    if (frame.depth != 1 || frame.spectrum < 3)
        return fail("the frame holds no colour picture of the screen's size");
    if (keepExactColours(frame))
        return true;
    const unsigned long count = static_cast<unsigned long>(width * height);
    // The colours in raster order as one row, and 256 of them picked evenly as the sample palette.
    const ToolkitImage colours(frame.data, count, 1, 1, 3, true);
    const ToolkitImage palette = colours.get_resize(256, 1, 1, 3, 1);
    const ToolkitImage mapped =
        ToolkitImage(frame.data, frame.width, frame.height, 1, 3, true).get_index(palette, 1.0f, true);
    std::vector<GifByteType> red(count), green(count), blue(count);
    const float* r = mapped.data();
    const float* g = r + count;
    const float* b = g + count;
    for (unsigned long i = 0; i < count; ++i) {
        red[i] = static_cast<GifByteType>(r[i]);
        green[i] = static_cast<GifByteType>(g[i]);
        blue[i] = static_cast<GifByteType>(b[i]);
    }
    int size = paletteSize;
    if (GifQuantizeBuffer(static_cast<unsigned>(width), static_cast<unsigned>(height), &size, red.data(),
                          green.data(), blue.data(), indexes.data(), colorMap->Colors) == GIF_ERROR)
        return fail("the colours cannot be reduced to a palette");
    return true;
}

namespace {

// A value of the 8-bit scale as the byte a file holds: clamped, rounded, and a NaN as 0.
GifByteType gifByte(float value)
{
    if (!(value > 0.0f))
        return 0;
    return value >= 255.0f ? 255 : static_cast<GifByteType>(std::lround(value));
}

} // namespace

// A picture of at most as many colours as the palette holds is written with exactly those colours: the
// median cut would round them to five bits a channel.
bool MGifEncoder::Private::keepExactColours(const PlanarView& frame)
{
    const std::size_t count = static_cast<std::size_t>(width * height);
    const float* r = frame.plane(0, 0);
    const float* g = frame.plane(1, 0);
    const float* b = frame.plane(2, 0);
    std::unordered_map<uint32_t, GifByteType> palette;
    palette.reserve(2 * static_cast<std::size_t>(paletteSize));
    uint32_t last = 0;
    GifByteType lastIndex = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t colour =
            (uint32_t(gifByte(r[i])) << 16) | (uint32_t(gifByte(g[i])) << 8) | gifByte(b[i]);
        // Runs of one colour are the rule in pictures of few colours.
        if (i > 0 && colour == last) {
            indexes[i] = lastIndex;
            continue;
        }
        auto found = palette.find(colour);
        if (found == palette.end()) {
            if (palette.size() >= static_cast<std::size_t>(paletteSize))
                return false;
            found = palette.emplace(colour, static_cast<GifByteType>(palette.size())).first;
        }
        last = colour;
        lastIndex = found->second;
        indexes[i] = lastIndex;
    }
    for (int k = 0; k < colorMap->ColorCount; ++k)
        colorMap->Colors[k] = GifColorType{0, 0, 0};
    for (const auto& [colour, index] : palette)
        colorMap->Colors[index] = GifColorType{static_cast<GifByteType>(colour >> 16),
                                               static_cast<GifByteType>((colour >> 8) & 0xFF),
                                               static_cast<GifByteType>(colour & 0xFF)};
    return true;
}

bool MGifEncoder::write_frame(const PlanarView& frame, double delaySeconds)
{
    d->log.clear();
    if (!frame.data)
        return true;
    if (!d->open || !d->file)
        return d->fail("it was not created");
    GraphicsControlBlock control;
    control.DisposalMode = DISPOSAL_UNSPECIFIED;
    control.UserInputFlag = false;
    control.DelayTime = static_cast<int>(delaySeconds / 0.01);
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    try {
        if (!d->quantize(frame))
            return false;
    } catch (const std::exception&) {
        return d->fail("there is not enough memory");
    }
    if (!d->writeFrame(control))
        return false;
    ++d->framesWritten;
    return true;
}

bool MGifEncoder::Private::writeFrame(const GraphicsControlBlock& control)
{
    frameBytes.clear();
    holdingFrame = true;
    GifByteType extension[4];
    const size_t length = EGifGCBToExtension(&control, extension);
    bool written =
        EGifPutExtension(file, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) != GIF_ERROR &&
        EGifPutImageDesc(file, 0, 0, static_cast<int>(width), static_cast<int>(height), false, colorMap) !=
            GIF_ERROR;
    for (uint64_t y = 0; written && y < height; ++y)
        written = EGifPutLine(file, indexes.data() + y * width, static_cast<int>(width)) != GIF_ERROR;
    holdingFrame = false;
    if (!written) {
        // Nothing of the frame reaches the file, which stays as it was after the last whole frame.
        frameBytes.clear();
        return fail(gifErrorText(file->Error));
    }
    // giflib has written the frame's last bytes once its last line is in.
    if (!target->write(frameBytes.data(), frameBytes.size())) {
        broken = true;
        return failOnDisk("the file cannot be written");
    }
    frameBytes.clear();
    return true;
}

bool MGifEncoder::close()
{
    if (!d->open) {
        d->finish();
        d->target.reset();
        return true;
    }
    if (d->broken) {
        discard();
        return false;
    }
    const bool finished = d->finish();
    const bool committed = finished && d->target && d->target->commit();
    if (!committed)
        d->failOnDisk("the file cannot be finished");
    d->target.reset();
    return committed;
}

void MGifEncoder::discard()
{
    d->finish();
    d->broken = false;
    if (d->target)
        d->target->discard();
    d->target.reset();
}

uint64_t MGifEncoder::getWidth() const
{
    return d->width;
}

uint64_t MGifEncoder::getHeight() const
{
    return d->height;
}

uint64_t MGifEncoder::frames() const
{
    return static_cast<uint64_t>(d->framesWritten);
}

const NCore::MessageLog& MGifEncoder::messages() const
{
    return d->log;
}

} // namespace NMedia
