#pragma once

// The one way to include the image toolkit. Every library that touches an image buffer includes it through
// this header, so that all of them compile the toolkit with the same settings and the same object layout: an
// image made in one library is deleted in another. Nothing here may open a window, start a program or reach
// the network, and the toolkit never prints.
#define cimg_display 0
#define cimg_no_system_calls
#define cimg_verbosity 0
#include <CImg.h>

namespace NMedia {
using ToolkitImage = cimg_library::CImg<float>;
} // namespace NMedia
