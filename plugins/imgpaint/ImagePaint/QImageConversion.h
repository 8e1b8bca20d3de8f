#pragma once

#include "Media/MImage.h"

#include <QImage>

namespace NImage {

// Copies a Qt image into an image buffer. A buffer of another size is first made anew at the Qt image's
// size, with 4 channels when the Qt image has an alpha channel and 3 otherwise. Colour goes into the
// first three channels (into the grey channel of a one- or two-channel buffer, as the mean of the three)
// and the alpha into the last channel of a buffer that has one; a buffer without an alpha channel drops
// it. False, changing nothing, without a buffer or for a null Qt image.
bool qImageToImage(const QImage& qimage, const NMedia::MImage::Shared& image);
// The same for the pixels of the region alone, into a buffer of the Qt image's size (false otherwise).
bool qImageToImage(const QImage& qimage, const NMedia::MImage::Shared& image, const QRect& region);

// Copies an image buffer (values 0 to 255; grey for one and two channels, alpha in the second or fourth)
// into a Qt image of the same size, in 32-bit ARGB; without alpha the Qt image is opaque. Values are
// rounded and clamped to 0 to 255. False, changing nothing, when the buffer or its pixels are missing or
// the sizes differ.
bool imageToQImage(const NMedia::MImage::Shared& image, QImage& qimage);
// The same for the pixels of the region alone; the rest of the Qt image is left as it was.
bool imageToQImage(const NMedia::MImage::Shared& image, QImage& qimage, const QRect& region);

// Rounds and clamps the buffer's values outside the region as a trip into a Qt image and back would: the
// colour channels (the grey one) and the alpha channel become whole values of 0 to 255; further channels
// are left. False without pixels.
bool roundOutside(const NMedia::MImage::Shared& image, const QRect& region);

} // namespace NImage
