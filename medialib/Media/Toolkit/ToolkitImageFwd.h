#pragma once

// The toolkit image's name without the toolkit itself, for headers that only pass images around.
namespace cimg_library {
template <typename T> struct CImg;
} // namespace cimg_library

namespace NMedia {
using ToolkitImage = cimg_library::CImg<float>;
} // namespace NMedia
