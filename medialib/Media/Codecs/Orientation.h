#pragma once

#include "Core/MessageLog.h"
#include "Media/Codecs/DecodedImage.h"

#include <cstddef>
#include <cstdint>
#include <utility>

namespace NMedia {

// How the rows of a picture lie in its file against the upright picture, as the EXIF and TIFF Orientation
// tags give it: 1 is the upright picture itself (rows from the top, columns from the left), 2 to 4 mirror
// or turn it by half a turn, 5 to 8 hold its columns as the file's rows (6: the file's top row is the
// picture's right column, as a camera held upright writes it). Every reader turns its pictures upright
// through storeRow: a reader of rows as they are decoded (JPEG), or one that decodes the picture as its
// file lays it out and turns it after (TIFF).
class Orientation
{
public:
    Orientation() = default;
    // A value outside 1 to 8 is 1: a picture whose tag says nothing that can be read is shown as it lies.
    explicit Orientation(unsigned value) : m_value(value >= 1 && value <= 8 ? value : 1) {}

    unsigned value() const { return m_value; }
    // Whether the file's rows are the upright picture's columns.
    bool transposes() const { return m_value >= 5; }
    // The upright size of a picture whose file holds width x height pixels.
    template <class Size> void upright(Size& width, Size& height) const
    {
        if (transposes())
            std::swap(width, height);
    }

    // Stores row y of slice z of the file's picture, of interleaved samples (stride samples a pixel, which
    // it may change), into the upright image, which has the upright size; each value is multiplied by the
    // factor. Rows of different slices, or of the same slice, may be stored from different threads at once.
    template <class Sample>
    void storeRow(DecodedImage& image, uint32_t y, uint32_t z, Sample* samples, unsigned stride,
                  float factor) const;
    // Sets rows first to end (not included) of the file's picture to 0 in the upright image of one slice:
    // rows a file does not hold. Where they are rows of the upright picture their pages are left to the
    // system (DecodedImage::clearRows); where they are its columns they are written.
    void clearRows(DecodedImage& image, uint32_t first, uint32_t end) const;
    // Turns a picture decoded as its file stores it upright: its rows go through storeRow into a buffer of
    // the upright sides, on the program's pool; false, with the reason, when there is no memory for it.
    [[nodiscard]] bool turn(DecodedImage& image, NCore::MessageLog* log) const;

private:
    unsigned m_value = 1;
};

extern template void Orientation::storeRow(DecodedImage&, uint32_t, uint32_t, uint8_t*, unsigned,
                                           float) const;
extern template void Orientation::storeRow(DecodedImage&, uint32_t, uint32_t, uint16_t*, unsigned,
                                           float) const;
extern template void Orientation::storeRow(DecodedImage&, uint32_t, uint32_t, float*, unsigned, float) const;

// The Orientation tag of an APP1 segment of a JPEG file (its bytes after the length: "Exif", two zeros and a
// TIFF structure, in either byte order); 1 where the segment holds none. Offsets from the file are checked
// against the segment before anything is read through them.
Orientation exifOrientation(const unsigned char* segment, std::size_t size);

} // namespace NMedia
