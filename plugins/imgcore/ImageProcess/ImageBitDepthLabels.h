#pragma once

#include <string>
#include <vector>

namespace NImage {

// The labels of the sample widths an image is exported with, in the order of NMedia::ImageBitDepthEnum: the
// index of the chosen label is the width given to the image's save.
class ImageBitDepthLabels
{
public:
    // The list of the process, filled on first use.
    static const std::vector<std::string>& getLabels();
    // Fills an empty list with the two labels; a list that holds items already stays as it is (false).
    static bool initLabels(std::vector<std::string>& labels);

    ImageBitDepthLabels() = delete;
};

} // namespace NImage
