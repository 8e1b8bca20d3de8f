#pragma once

#include "Media/MImage.h"

#include <QImage>
#include <QRect>

#include <cstddef>
#include <functional>
#include <vector>

namespace NImage {

// The Qt format of drawings that keep a frame's precision: four float channels, premultiplied, which Qt's
// raster engine paints about as fast as its 8-bit formats. Its channels hold the frame's values over 255.
constexpr QImage::Format DeepFormat = QImage::Format_RGBA32FPx4_Premultiplied;
// The Qt format of the tiles that drawings over a whole frame paint (FramePainting): 16 bits a channel,
// premultiplied, which keeps a 16-bit picture's steps and which Qt's raster engine paints about twice as
// fast as its float formats.
constexpr QImage::Format TileFormat = QImage::Format_RGBA64_Premultiplied;
// Whether a Qt image of the format holds more than 8 bits a channel.
bool isDeepFormat(QImage::Format format);

// Where a conversion runs: on the program's pool when the picture is large (forPictureRows), or on the
// caller's thread alone, for a caller that is one band of a run on the pool already and keeps its rows in
// its own processor's cache between the conversion and its drawing.
enum class ConversionThreads {
    Pooled,
    Caller,
};

// Runs the body over the rows [0, rows) of a picture whose rows hold that many pixels each: in bands on the
// program's pool when the picture is large (one thread alone fills neither the processor's time nor the
// memory's bandwidth), else on the caller's thread. The body must read and write only what belongs to its
// own rows and throw nothing.
void forPictureRows(int rows, int rowPixels, const std::function<void(int y0, int y1)>& body);

// The same for drawing: each band lays out and draws the whole of what is drawn, clipped to its rows, so
// a large picture is cut into one band a thread (into bands of the height a test set, at any size).
void forPaintBands(int rows, int rowPixels, const std::function<void(int y0, int y1)>& body);

// Copies a Qt image into an image buffer. The buffer is made anew, zero-filled, at the Qt image's size with
// 4 channels when the Qt image has an alpha channel (every ARGB format, whatever its pixels) and 3
// otherwise, whenever it has another size, is not flat or has fewer channels than that; a buffer of the
// right size keeps itself and any channel beyond those written. A deep Qt image gives its values in floats
// (its colour no longer premultiplied); other pixels that are not 32 bits wide are converted to 32 bits
// first. False, changing nothing, without a buffer or for a null Qt image.
bool qImageToImage(const QImage& qimage, const NMedia::MImage::Shared& image);
// The same for the pixels of the region alone, into a buffer of the Qt image's size (false otherwise).
bool qImageToImage(const QImage& qimage, const NMedia::MImage::Shared& image, const QRect& region);

// The pixel loop of qImageToImage: red, green and blue of every pixel of the 32-bit Qt image (and alpha
// with withAlpha) into the planes that start at pixels, each plane width x height values. The values
// are the bytes as they are: a premultiplied image gives premultiplied colour.
void qImageToPixels(const QImage& qimage, float* pixels, bool withAlpha);

// Writes a drawing back into the frame it was made from, keeping the frame's channels: colour goes into
// the first three channels (into the grey channel of a one- or two-channel buffer, as the mean of the
// three) and the alpha into the last channel of a buffer that has one. A buffer of another size is made
// anew as qImageToImage makes it. False, changing nothing, without a buffer or for a null Qt image.
bool qImageIntoImage(const QImage& qimage, const NMedia::MImage::Shared& image);

// Writes back the pixels of the region that a drawing changed, into the frame its deep Qt image was filled
// from (imageToQImage), keeping the frame's channels as qImageIntoImage does. A pixel the drawing left as
// it was filled (within a millionth of full scale, which a painter's trips through other forms of a pixel
// stay within) keeps the frame's own values, with their full precision and the colour under a transparent
// alpha. False, changing nothing, for another format or size, or without pixels.
bool qImageChangesIntoImage(const QImage& qimage, const NMedia::MImage::Shared& image, const QRect& region);

// The same for a deep Qt image (a float one, or one of TileFormat) laid over the frame with its top-left
// pixel at the frame's pixel at: its pixels are compared with, and written into, the frame's pixels under
// them; a TileFormat pixel counts as changed when a channel moved by more than a step of 16 bits. With filled
// (the Qt image as imageAreaToQImage filled it, before the drawing) its pixels are compared with that, which
// is quicker. False, changing nothing, for another format, a Qt image that does not lie wholly within the
// frame, a filled image of another format or size, or without pixels.
bool qImageChangesIntoImage(const QImage& qimage, const NMedia::MImage::Shared& image, const QPoint& at,
                            const QImage* filled = nullptr,
                            ConversionThreads threads = ConversionThreads::Pooled);

// What was drawn on a float Qt image cleared to transparent black, kept small: the runs of each row's
// pixels that something was drawn on (premultiplied, 0 to 1, as the Qt image holds them); every other
// pixel is transparent.
struct DrawnRuns
{
    struct Run
    {
        int y = 0;
        int x = 0;
        int length = 0;
        // Where the run's first pixel lies in pixels, four floats a pixel.
        std::size_t offset = 0;
    };
    QSize size;
    std::vector<Run> runs;
    std::vector<float> pixels;

    std::size_t bytes() const;
    // The runs of a float Qt image (none for another format).
    static DrawnRuns of(const QImage& drawn);
};

// Lays the drawn runs within the rectangle (in the drawing's pixels) over the frame, the drawing's top-left
// pixel on the frame's pixel at, as drawing them on the frame's own pixels in the source-over mode would
// have (qImageChangesIntoImage after the painter): a pixel nothing was drawn on is not read, and one the
// drawing leaves about as it was keeps the frame's own values. False, changing nothing, when the part laid
// does not lie wholly within the frame or without pixels.
bool drawnRunsOverImage(const DrawnRuns& drawn, const NMedia::MImage::Shared& image, const QPoint& at,
                        const QRect& within);

// The smallest rectangle holding every pixel whose alpha is not 0 (the top byte of the 32-bit formats);
// the null rectangle when there is none. An image without alpha is wholly visible.
QRect opaqueRect(const QImage& qimage);

// Copies an image buffer (values 0 to 255; grey for one and two channels, alpha in the second or fourth)
// into a Qt image of the same size: a deep one takes the values in floats (one of another deep format than
// the float ones becomes DeepFormat), any other becomes 32-bit ARGB, its values truncated. Without alpha the
// Qt image is opaque. Values are clamped to 0 to 255 (what is no number gives 0). False, changing nothing,
// when the buffer or its pixels are missing or the sizes differ.
bool imageToQImage(const NMedia::MImage::Shared& image, QImage& qimage);
// The same for the pixels of the region alone; the rest of the Qt image is left as it was.
bool imageToQImage(const NMedia::MImage::Shared& image, QImage& qimage, const QRect& region);

// Fills a Qt image from the pixels of the buffer that lie under it when its top-left pixel is laid on the
// buffer's pixel at: one of TileFormat in 16 bits, rounded, another in floats as imageToQImage fills a deep
// one (any other Qt image becomes DeepFormat).
// False, changing nothing, when the buffer's pixels are missing or the Qt image does not lie wholly within
// the buffer.
bool imageAreaToQImage(const NMedia::MImage::Shared& image, QImage& qimage, const QPoint& at,
                       ConversionThreads threads = ConversionThreads::Pooled);

// Makes the buffer's values outside the region what a trip into a Qt image and back would: the colour
// channels (the grey one) and the alpha channel become whole values of 0 to 255, clamped and truncated;
// further channels are left. False without pixels.
bool roundOutside(const NMedia::MImage::Shared& image, const QRect& region);

} // namespace NImage
