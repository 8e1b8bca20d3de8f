#pragma once

#include "Core/MessageLog.h"
#include "Core/PixelRect.h"
#include "Media/Toolkit/ToolkitImageFwd.h"
#include "Reflection/MObject.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NMedia {

class ImageCodec;
class PackedImage;
struct PictureToWrite;
class RowWatch;

// How the values of an image are encoded: linear, or sRGB-encoded.
enum ColorSpaceEnum { RGB = 0, SRGB = 1 };

// The sample width an image is written with.
// A fixed underlying type: a depth read from elsewhere may be any number, and is refused, not undefined.
enum ImageBitDepthEnum : int { Bits8 = 0, Bits16 = 1 };

// The image buffer of the whole system: one planar float image of the toolkit, owned alone, with its sizes,
// the sizes of the full picture it may be a scaled working copy of, the file it came from or went to, and the
// encoding of its values. Values are on the 8-bit scale (0 to 255, alpha 255 opaque); channels are red,
// green, blue and alpha for 3 and 4 channels, grey (and alpha) for 1 and 2.
//
// An image serves one thread at a time. Every reader refuses a picture larger than the pixel limit before it
// allocates, and no member lets an exception out except where noted.
class MImage : public NReflection::MObject
{
    ZAVREK_CLASS(MImage, NReflection::MObject, ZAVREK_NO_FIELDS)

public:
    ~MImage() override;

    // Takes the toolkit image over; the pointer is cleared, since the caller no longer owns it.
    static Shared Create(void*& image);
    // A buffer of these sizes with every value 0; all sizes 0 when one of them is 0 or less.
    static Shared Create(int width, int height, unsigned depth, unsigned spectrum);
    // Only the four size fields, no buffer.
    static Shared CreateEmpty(int width, int height, unsigned depth, unsigned spectrum);
    // A new image with its own copy of the pixels; the unscaled sizes, path and colour space are not copied.
    // The toolkit's allocation failure reaches the caller.
    static Shared CreateCopy(const Shared& source);
    // A copy in everything a picture of a run carries: pixels, sizes, unscaled sizes, place in its frame,
    // path and colour space; empty for an empty source. The toolkit's allocation failure reaches the caller.
    static Shared CreateFullCopy(const Shared& source);

    bool initialize() override;
    // Replaces the buffer by one with every value 0; the toolkit's allocation failure reaches the caller,
    // leaving no buffer and sizes 0.
    void initialize(int width, int height, unsigned depth, unsigned spectrum);

    // The owned toolkit image (a cimg_library::CImg<float>), null without buffer. The caller may change it in
    // place and then bring the size fields in line, but never deletes it.
    void* getImage() const;
    // Whether it has a buffer, asked without asking for the buffer.
    bool hasBuffer() const { return m_image != nullptr; }
    // Whether the buffer initialize made still owes its clearing to 0: it is cleared when it is first asked
    // for, unless a caller that writes every value takes it first (imageToOverwrite). Meanwhile it counts
    // as black: an operation that would clear it may leave it as it is.
    bool owesClearing() const { return m_clearingOwed; }
    // The buffer for a caller that writes every value of it before anything reads one: a clearing it still
    // owes is left out. Null without buffer.
    void* imageToOverwrite();
    // Takes over a toolkit image made with new (any library that builds the toolkit through
    // Media/Toolkit/ImageToolkit.h); the old buffer is released. The size fields follow the new buffer.
    void setImage(void* image);
    float* getPixels();

    uint64_t getWidth() const { return m_width; }
    uint64_t getHeight() const { return m_height; }
    uint64_t getDepth() const { return m_depth; }
    uint64_t getSpectrum() const { return m_spectrum; }
    uint64_t getUnscaledWidth() const { return m_unscaledWidth; }
    uint64_t getUnscaledHeight() const { return m_unscaledHeight; }
    void setWidth(uint64_t value) { m_width = value; }
    void setHeight(uint64_t value) { m_height = value; }
    void setDepth(uint64_t value) { m_depth = value; }
    void setSpectrum(uint64_t value) { m_spectrum = value; }
    void setUnscaledWidth(uint64_t value) { m_unscaledWidth = value; }
    void setUnscaledHeight(uint64_t value) { m_unscaledHeight = value; }
    std::string getFilePath() const { return m_filePath; }
    void setFilePath(const std::string& path) { m_filePath = path; }
    ColorSpaceEnum getColorSpace() const { return m_colorSpace; }
    void setColorSpace(ColorSpaceEnum space) { m_colorSpace = space; }

    // Where the image lies in the frame it is a part of, when a run composes only a part of a frame: its
    // pixel (0, 0) is the frame's pixel (getFrameX, getFrameY) and the frame has getFrameWidth by
    // getFrameHeight pixels. An image that is no part of a larger frame is a frame of its own: at (0, 0),
    // of its own sides. Copies of the whole image keep the place; a new buffer of other sides drops it.
    bool isFramePart() const { return m_frameWidth != 0; }
    int64_t getFrameX() const { return m_frameX; }
    int64_t getFrameY() const { return m_frameY; }
    uint64_t getFrameWidth() const { return m_frameWidth ? m_frameWidth : m_width; }
    uint64_t getFrameHeight() const { return m_frameWidth ? m_frameHeight : m_height; }
    // The image's pixels as frame pixels.
    NCore::PixelRect getFramePlace() const;
    // A frame of sides 0 makes the image a frame of its own again.
    void setFramePlace(int64_t x, int64_t y, uint64_t frameWidth, uint64_t frameHeight);
    // A new image of the part of this one's frame that `place` names (frame pixels, within this image's
    // place), its pixels copied, lying there in the same frame; empty when the place is not within the
    // image's or the image has no pixels. The toolkit's allocation failure reaches the caller.
    static Shared CreateFramePart(const Shared& source, const NCore::PixelRect& place);
    // The same part made of pixels at hand (a toolkit image of the place's sides, made with new), which it
    // takes over; the pointer is cleared.
    static Shared CreateFramePart(const MImage& source, const NCore::PixelRect& place, void*& pixels);

    // Pixel (x, y) of slice 0; as many of r, g, b, a as there are channels. A position outside the buffer
    // reads and writes nothing.
    void getPixel(int x, int y, float& r, float& g, float& b, float& a) const;
    void setPixel(int x, int y, float r, float g, float b, float a);

    void clear();
    [[nodiscard]] bool premultiply();
    [[nodiscard]] bool unpremultiply();
    [[nodiscard]] bool toSRGB();
    [[nodiscard]] bool toRGB();
    void normalize(float min, float max);
    bool isTransparent() const;
    // Composites the colours on black and drops the alpha channel.
    [[nodiscard]] bool mergeAlphaChannel();
    // Gives a grey or colour image without alpha (one or three channels) an opaque alpha channel after its
    // colour, the channel count following; an image with alpha is left as it is. False without pixels or
    // for another channel count. The toolkit's allocation failure reaches the caller.
    bool addAlphaChannel();

    // Reads the file through the codec its extension names (Media/Codecs/ImageCodecRegistry.h; frame is the
    // frame of a GIF file). A failed load leaves the image as it was; why it failed is in messages().
    [[nodiscard]] bool load(const std::string& path, uint64_t frame);
    // Reads the frame into this image's own buffer where the file holds a colour picture (three channels) of
    // this image's width, height and depth: its first three channels take the picture and the others stay
    // as they were; `into` then answers true. A picture of any other layout is read into `other` instead,
    // and this image is left as it was. False, with the reason, when the file cannot be read: a failure
    // while the picture was being read into this image (`into` true) leaves what was read of it there.
    [[nodiscard]] bool loadInto(const std::string& path, uint64_t frame, bool& into, Shared& other);
    // Reads the first frame; a file whose codec decodes at a reduced size (JPEG) is decoded at 1/reduction of
    // its size (2, 4 or 8), its own size kept as the unscaled size. Other files, and a reduction of 1, are
    // read in full. A reader that stores its rows from the top tells the watch of them as it goes.
    [[nodiscard]] bool loadReduced(const std::string& path, unsigned reduction, RowWatch* watch = nullptr);
    // Writes the file by its extension through a temporary file that replaces the target only when whole.
    [[nodiscard]] bool save(const std::string& path, ImageBitDepthEnum depth);
    // What save hands the writer of the path: the writer, and in picture the pixels (the image's own) with
    // the file's layout of them; null, with the reason in messages(), where save fails before it writes.
    const ImageCodec* writingFor(const std::string& path, ImageBitDepthEnum depth, PictureToWrite& picture);
    // The writer of the path for a picture of so many channels at the depth, and in picture the file's
    // layout of them (no pixels); null, with the reason in the log, where no such picture can be written.
    static const ImageCodec* writerOf(const std::string& path, ImageBitDepthEnum depth, unsigned spectrum,
                                      PictureToWrite& picture, NCore::MessageLog& log);
    static bool acceptsBitDepth(const std::string& extension, ImageBitDepthEnum depth);
    static bool acceptsAlphaChannel(const std::string& extension);

    // Target sizes below 1 are refused: the image stays as it was.
    void resize(int width, int height, bool keepAspect, bool progressive);
    Shared resizeCopy(int width, int height, bool keepAspect, bool progressive);
    void scale(float factor, bool keepAspect, bool progressive);
    Shared scaleCopy(float factor, bool keepAspect, bool progressive);
    void resizeWidthCutHeight(int width, int cropHeight, bool keepAspect, bool centred, bool progressive);
    void resizeHeightCutWidth(int height, int cropWidth, bool keepAspect, bool centred, bool progressive);
    void thumbnail(int size, int cropSize);
    std::string computeDescription() const;

    // The samples of the file this image is written to, packed band by band as its rows were made (an
    // export's frame composed a band at a time), where it holds no pixels of its own: a writer of the image
    // writes these. Copies do not carry them.
    void setPackedSamples(std::shared_ptr<PackedImage> packed) { m_packedSamples = std::move(packed); }
    const std::shared_ptr<PackedImage>& getPackedSamples() const { return m_packedSamples; }

    // Why the last load or save failed.
    const NCore::MessageLog& messages() const { return m_log; }

    // The largest number of pixels (width times height times slices) a reader allocates; larger pictures are
    // refused before any allocation. It is the readers' own (DecodedImage::pixelLimit).
    static uint64_t getPixelLimit();
    static void setPixelLimit(uint64_t pixels);

protected:
    void destroy() override;
    void copyMembers(const MImage& other);

private:
    void adopt(ToolkitImage* image);
    // load, telling the watch of the rows where the reader stores them from the top.
    [[nodiscard]] bool loadWatched(const std::string& path, uint64_t frame, RowWatch* watch);
    // The buffer, cleared first where that is owed; every member reads and writes the pixels through it.
    ToolkitImage* buffer() const;
    // Pixels are copied only on request, into a buffer of their own.
    static ToolkitImage* copyOf(const ToolkitImage& source);
    // Runs over every pixel of a 4-channel buffer; false for any other.
    template <class Change> bool forEachColour(Change change);

    uint64_t m_width = 0;
    uint64_t m_height = 0;
    uint64_t m_unscaledWidth = 0;
    uint64_t m_unscaledHeight = 0;
    uint64_t m_depth = 0;
    uint64_t m_spectrum = 0;
    ToolkitImage* m_image = nullptr;
    // The buffer's values are to be 0 but were left as they were until first asked for. The image serves
    // one thread at a time, so the getters may make good on it.
    mutable bool m_clearingOwed = false;
    int64_t m_frameX = 0;
    int64_t m_frameY = 0;
    uint64_t m_frameWidth = 0;
    uint64_t m_frameHeight = 0;
    std::string m_filePath;
    ColorSpaceEnum m_colorSpace = RGB;
    std::shared_ptr<PackedImage> m_packedSamples;
    NCore::MessageLog m_log;
};

} // namespace NMedia
