#pragma once

#include "Media/Toolkit/ImageToolkit.h"

namespace NImage {

using NMedia::ToolkitImage;

// The toolkit's linear resize of a flat picture to a size no larger on either side, with the same values to
// the last bit, run in row bands on the program's threads and without the toolkit's whole-picture step
// between its two axes: the result is the only picture it adds beside the source, a channel of it where the
// source gives its pages back as it goes.
class ImageShrink
{
public:
    // Whether the picture and the size are those shrink() takes: one slice, neither side larger and at
    // least one smaller.
    static bool takes(const ToolkitImage& picture, int width, int height);
    // Replaces the picture with its shrunk copy; false, the picture as it was, when the pixel work failed.
    // Where pictures give their pages back (SpareImages::givesPagesBack), each channel of the picture gives
    // its pages back once it is shrunk, so that the result adds no more than a channel to what the picture
    // held; should the work fail after the first channel it throws, the picture then lost. Throws what the
    // allocation of the result throws.
    static bool shrink(ToolkitImage& picture, int width, int height);

    // The source rows [first, last) of a picture.
    struct Rows
    {
        unsigned first = 0;
        unsigned last = 0;
    };
    // The rows of a picture fromHeight high that the rows [first, last) of its shrink to toHeight read
    // (the same rows where the height stays); none for rows that are not the shrink's.
    static Rows sourceRows(unsigned fromHeight, unsigned toHeight, unsigned first, unsigned last);
    // The rows [first, last) of the shrink to width x height of a picture fromHeight high and as wide as
    // the part, made from the part, which holds the picture's rows from `top` on (at least those that
    // sourceRows names), into result: the same values as those rows of shrink()'s result, to the last bit.
    // A size that keeps a side keeps it as it is. False, result unset, for rows or a part that do not fit
    // or when the pixel work failed; throws what the allocation of the result throws.
    static bool shrinkRows(const ToolkitImage& part, unsigned top, unsigned fromHeight, int width, int height,
                           unsigned first, unsigned last, ToolkitImage& result);
};

} // namespace NImage
