#include "Media/Codecs/MGifDecoder.h"

#include "Media/Codecs/GifError.h"
#include "Media/Codecs/ImageCodec.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace NMedia {

namespace {

// One open file and its canvas of palette indexes, which holds the part of the frame drawn last that lies on
// the screen, and nothing of the screen outside it, which is never shown: a file of many small frames on a
// large screen costs what its frames hold, not its frame count times the screen. The canvas is not cleared
// before a frame is decoded into it, so that a frame whose data breaks off makes resident only the rows it
// held.
struct GifState
{
    const ImageCodec* codec = nullptr;
    std::string path;
    ImageCodec::FileHandle handle{nullptr, &std::fclose};
    GifFileType* file = nullptr;
    int64_t currentFrame = -1;
    int transparent = NO_TRANSPARENT_COLOR;
    std::unique_ptr<GifByteType[]> canvas;
    std::size_t canvasSize = 0;
    // The frame the canvas holds whole, -1 for none; and the rectangle of the screen it holds, row after row.
    int64_t drawnFrame = -1;
    GifImageDesc drawn{};
    // One row of a frame that is only passed over.
    std::vector<GifByteType> skipped;
    uint64_t width = 0;
    uint64_t height = 0;

    ~GifState() { close(); }

    // giflib reads the file through this.
    static int readBytes(GifFileType* gif, GifByteType* bytes, int length)
    {
        auto* state = static_cast<GifState*>(gif->UserData);
        return length > 0 ? static_cast<int>(
                                std::fread(bytes, 1, static_cast<std::size_t>(length), state->handle.get()))
                          : 0;
    }

    bool open(const std::string& name, NCore::MessageLog& log)
    {
        close();
        path = name;
        handle = codec->openFile(name, &log);
        if (!handle)
            return false;
        int error = 0;
        file = DGifOpen(this, readBytes, &error);
        if (!file) {
            log.addError(endedEarly()
                             ? "\"" + name + "\" is cut short: it ends before its picture"
                             : "\"" + name + "\" cannot be read as a GIF file: " + gifErrorText(error));
            return false;
        }
        width = static_cast<uint64_t>(file->SWidth > 0 ? file->SWidth : 0);
        height = static_cast<uint64_t>(file->SHeight > 0 ? file->SHeight : 0);
        return DecodedImage::withinLimit(name, width, height, 1, &log);
    }

    bool close()
    {
        currentFrame = -1;
        transparent = NO_TRANSPARENT_COLOR;
        canvas.reset();
        canvasSize = 0;
        std::vector<GifByteType>().swap(skipped);
        drawnFrame = -1;
        int error = 0;
        const bool ok = !file || DGifCloseFile(file, &error) == GIF_OK;
        file = nullptr;
        handle.reset();
        return ok;
    }

    bool fail(NCore::MessageLog& log, const char* why)
    {
        log.addError("\"" + path + "\" is a damaged GIF file: " + why);
        return false;
    }

    // Whether giflib's last read ran into the end of the file.
    bool endedEarly() const { return handle && std::feof(handle.get()); }

    // Why giflib failed while reading the next frame: where the file ends, when it ended before giflib had
    // what it asked for (before the frame, or inside it), else giflib's reason.
    bool failReading(NCore::MessageLog& log, bool betweenFrames)
    {
        return failReading(log, betweenFrames, endedEarly());
    }
    bool failReading(NCore::MessageLog& log, bool betweenFrames, bool ended)
    {
        if (file->Error != D_GIF_ERR_READ_FAILED || !ended)
            return fail(log, gifErrorText(file->Error));
        log.addError("\"" + path + "\" is cut short: it ends " + (betweenFrames ? "before" : "inside") +
                     " frame " + std::to_string(currentFrame + 1));
        return false;
    }

    // The canvas ready for the part of a frame that lies on the screen.
    bool prepareCanvas(const GifImageDesc& visible, NCore::MessageLog& log)
    {
        const std::size_t size =
            static_cast<std::size_t>(visible.Width) * static_cast<std::size_t>(visible.Height);
        if (size > canvasSize) {
            canvas.reset();
            canvasSize = 0;
            canvas.reset(new (std::nothrow) GifByteType[size]);
            if (!canvas) {
                log.addError("there is not enough memory for a frame of \"" + path + "\"");
                return false;
            }
            canvasSize = size;
        }
        drawnFrame = -1;
        drawn = visible;
        return true;
    }

    // The LZW code size that starts the pixel data of the image descriptor at that place of the file (after
    // its separator), read from the file itself; 0 where the file does not hold it.
    int lzwCodeSize(long descriptorAt)
    {
        unsigned char descriptor[9];
        if (descriptorAt < 0 || std::fseek(handle.get(), descriptorAt, SEEK_SET) != 0 ||
            std::fread(descriptor, 1, sizeof descriptor, handle.get()) != sizeof descriptor)
            return 0;
        // A local colour map of 2^(n + 1) entries of three bytes lies between the two.
        const long colours = (descriptor[8] & 0x80) ? 3L << ((descriptor[8] & 0x07) + 1) : 0;
        const int size = std::fseek(handle.get(), colours, SEEK_CUR) == 0 ? std::fgetc(handle.get()) : EOF;
        return size == EOF ? 0 : size;
    }

    // The next image record, drawn onto the canvas or, when it is not wanted, decoded and passed over.
    bool readNext(NCore::MessageLog& log, bool draw)
    {
        if (!file)
            return fail(log, "it is not open");
        if (currentFrame + 1 >= static_cast<int64_t>(MGifDecoder::maxFrames))
            return fail(log, "too many frames");
        transparent = NO_TRANSPARENT_COLOR;
        for (;;) {
            GifRecordType type = UNDEFINED_RECORD_TYPE;
            if (DGifGetRecordType(file, &type) == GIF_ERROR) {
                // A byte that starts no record (stray padding between blocks, as some writers leave) has
                // been read past; giflib reads on from the next one.
                if (file->Error == D_GIF_ERR_WRONG_RECORD)
                    continue;
                return failReading(log, true);
            }
            if (type == TERMINATE_RECORD_TYPE) {
                log.addError("\"" + path + "\" has no frame " + std::to_string(currentFrame + 1));
                return false;
            }
            if (type == IMAGE_DESC_RECORD_TYPE)
                break;
            if (type != EXTENSION_RECORD_TYPE)
                continue;
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(file, &code, &block) == GIF_ERROR)
                return failReading(log, false);
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                GraphicsControlBlock control;
                if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                    transparent = control.TransparentColor;
            }
            while (block) {
                if (DGifGetExtensionNext(file, &block) == GIF_ERROR)
                    return failReading(log, false);
            }
        }
        const long descriptorAt = std::ftell(handle.get());
        if (DGifGetImageDesc(file) == GIF_ERROR) {
            // Before the code size is looked up, which moves in the file.
            const bool ended = endedEarly();
            const int codeSize = lzwCodeSize(descriptorAt);
            if (codeSize > 8) {
                log.addError(
                    "\"" + path +
                    "\" cannot be read: the pixel data of a frame starts with an LZW code size of " +
                    std::to_string(codeSize) +
                    " bits, above the 8 bits of GIF's 256 colours, which the GIF decoder does not read");
                return false;
            }
            return failReading(log, false, ended);
        }
        const GifImageDesc frame = file->Image;
        if (frame.Left < 0 || frame.Top < 0 || frame.Width < 0 || frame.Height < 0)
            return fail(log, "a frame has a negative size");
        // Frames are cut at the screen's edges, but every pixel of one is decoded: a frame declared larger
        // than any picture is refused before its data is.
        if (uint64_t(frame.Width) * uint64_t(frame.Height) > DecodedImage::pixelLimit()) {
            log.addError("\"" + path + "\" cannot be read: its frame of " + std::to_string(frame.Width) +
                         " x " + std::to_string(frame.Height) + " pixels is larger than the " +
                         std::to_string(DecodedImage::pixelLimit()) + " pixels an image may hold");
            return false;
        }
        // A frame that reaches past the screen is cut at the screen's edges.
        GifImageDesc visible = frame;
        visible.Width = uint64_t(frame.Left) >= width
                            ? 0
                            : static_cast<int>(std::min<uint64_t>(uint64_t(frame.Width), width - frame.Left));
        visible.Height =
            uint64_t(frame.Top) >= height
                ? 0
                : static_cast<int>(std::min<uint64_t>(uint64_t(frame.Height), height - frame.Top));
        const bool clipped = visible.Width != frame.Width || visible.Height != frame.Height;
        // Frames are not drawn over the previous ones.
        if (draw && !prepareCanvas(visible, log))
            return false;
        if (!draw || clipped) {
            try {
                skipped.resize(static_cast<std::size_t>(frame.Width));
            } catch (const std::bad_alloc&) {
                log.addError("there is not enough memory for a frame of \"" + path + "\"");
                return false;
            }
        }
        auto readLine = [&](int row) {
            GifByteType* into = draw && row < visible.Height
                                    ? canvas.get() + static_cast<std::size_t>(row) * visible.Width
                                    : nullptr;
            if (into && !clipped)
                return DGifGetLine(file, into, frame.Width) != GIF_ERROR;
            if (DGifGetLine(file, skipped.data(), frame.Width) == GIF_ERROR)
                return false;
            if (into)
                std::copy(skipped.begin(), skipped.begin() + visible.Width, into);
            return true;
        };
        if (frame.Interlace) {
            static const int starts[4] = {0, 4, 2, 1};
            static const int steps[4] = {8, 8, 4, 2};
            for (int pass = 0; pass < 4; ++pass)
                for (int row = starts[pass]; row < frame.Height; row += steps[pass])
                    if (!readLine(row))
                        return failReading(log, false);
        } else {
            for (int row = 0; row < frame.Height; ++row)
                if (!readLine(row))
                    return failReading(log, false);
        }
        ++currentFrame;
        if (draw)
            drawnFrame = currentFrame;
        return true;
    }

    // The colour map of the frame drawn last; a grey ramp (index i as grey i) when the file has none at all,
    // which GIF leaves to the reader.
    const ColorMapObject* drawnColours() const
    {
        const ColorMapObject* map = file->Image.ColorMap ? file->Image.ColorMap : file->SColorMap;
        if (map && map->Colors && map->ColorCount > 0)
            return map;
        static GifColorType greys[256];
        static const ColorMapObject ramp = [] {
            for (int i = 0; i < 256; ++i)
                greys[i] = GifColorType{GifByteType(i), GifByteType(i), GifByteType(i)};
            return ColorMapObject{256, 8, false, greys};
        }();
        return &ramp;
    }

    bool writeInto(DecodedImage* image, NCore::MessageLog& log)
    {
        const ColorMapObject* map = drawnColours();
        if (!image)
            return true;
        if (drawnFrame != currentFrame)
            return fail(log, "the frame was not drawn");
        const bool reused = !image->empty() && image->width() == width && image->height() == height &&
                            image->depth() == 1 && image->spectrum() == 4;
        bool fresh = false;
        if (!reused) {
            try {
                image->adopt(newToolkitImage(static_cast<unsigned>(width), static_cast<unsigned>(height), 1,
                                             4, &fresh));
            } catch (const std::exception&) {
                log.addError("there is not enough memory for a frame of \"" + path + "\"");
                return false;
            }
        }
        paint(map, image->data(), fresh);
        return true;
    }

    // The canvas in colours, into the four planes of the screen's size from red on, which are cleared first.
    // The screen outside the frame and an index beyond the colour map are transparent black; the frame's
    // transparent index keeps its colour at alpha 0. A fresh buffer's pages are left to the system to clear
    // as they are first written, so that a small frame on a large screen costs memory where it draws.
    void paint(const ColorMapObject* map, float* red, bool fresh) const
    {
        const std::size_t plane = static_cast<std::size_t>(width * height);
        float* green = red + plane;
        float* blue = green + plane;
        float* alpha = blue + plane;
        if (fresh)
            blackenPages(red, 4 * plane);
        else
            std::fill(red, red + 4 * plane, 0.0f);
        const int count = map->ColorCount;
        for (int row = 0; row < drawn.Height; ++row) {
            const std::size_t first = (static_cast<std::size_t>(drawn.Top) + row) * width + drawn.Left;
            const GifByteType* indexes = canvas.get() + static_cast<std::size_t>(row) * drawn.Width;
            for (std::size_t i = first; i < first + static_cast<std::size_t>(drawn.Width); ++i) {
                const int index = *indexes++;
                if (index >= count)
                    continue;
                red[i] = map->Colors[index].Red;
                green[i] = map->Colors[index].Green;
                blue[i] = map->Colors[index].Blue;
                alpha[i] = index == transparent ? 0.0f : 255.0f;
            }
        }
    }

    // Brings the decoder to the frame, drawn when asked; false, with the reason, when it cannot. A frame the
    // decoder stands on but passed over is read again from the start.
    bool seek(uint64_t index, bool draw, NCore::MessageLog& log)
    {
        if (!file) {
            log.addError("no GIF file is open");
            return false;
        }
        if (index >= MGifDecoder::maxFrames) {
            log.addError("\"" + path + "\" has no frame " + std::to_string(index));
            return false;
        }
        const auto wanted = static_cast<int64_t>(index);
        if (wanted == currentFrame && (!draw || drawnFrame == wanted))
            return true;
        if (currentFrame < 0 || wanted <= currentFrame) {
            const std::string name = path;
            if (!close() || !open(name, log))
                return false;
        }
        // Only the frame asked for is drawn; those before it are decoded and passed over.
        while (currentFrame < wanted)
            if (!readNext(log, currentFrame + 1 == wanted && draw))
                return false;
        return true;
    }
};

} // namespace

struct MGifDecoder::Private
{
    explicit Private(const ImageCodec& codec) : gif(codec) { state.codec = &codec; }

    const ImageCodec& gif;
    GifState state;
    int64_t frameCount = -1;
    NCore::MessageLog log;
};

MGifDecoder::MGifDecoder(const ImageCodec& gif) : d(new Private(gif)) {}

MGifDecoder::~MGifDecoder()
{
    close();
}

bool MGifDecoder::open(const std::string& path)
{
    d->log.clear();
    d->frameCount = -1;
    if (path.empty()) {
        d->log.addError("no GIF file was named");
        return false;
    }
    return d->state.open(path, d->log);
}

bool MGifDecoder::close()
{
    d->frameCount = -1;
    return d->state.close();
}

uint64_t MGifDecoder::getWidth() const
{
    return d->state.width;
}

uint64_t MGifDecoder::getHeight() const
{
    return d->state.height;
}

const NCore::MessageLog& MGifDecoder::messages() const
{
    return d->log;
}

uint64_t MGifDecoder::frames()
{
    if (d->frameCount >= 0)
        return static_cast<uint64_t>(d->frameCount);
    d->frameCount = 0;
    GifState counter;
    counter.codec = &d->gif;
    NCore::MessageLog ignored;
    if (!counter.open(d->state.path, ignored))
        return 0;
    while (counter.readNext(ignored, false) && counter.writeInto(nullptr, ignored))
        ++d->frameCount;
    return static_cast<uint64_t>(d->frameCount);
}

bool MGifDecoder::read_frame(uint64_t index, DecodedImage* image)
{
    d->log.clear();
    GifState& s = d->state;
    if (s.file && static_cast<int64_t>(index) == s.currentFrame && index < maxFrames)
        return true;
    return s.seek(index, image != nullptr, d->log) && s.writeInto(image, d->log);
}

bool MGifDecoder::read_next_frame(DecodedImage* image)
{
    d->log.clear();
    return d->state.readNext(d->log, image != nullptr) && d->state.writeInto(image, d->log);
}

} // namespace NMedia
