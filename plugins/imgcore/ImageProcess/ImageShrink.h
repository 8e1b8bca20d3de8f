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
};

} // namespace NImage
