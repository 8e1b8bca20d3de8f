#pragma once

#include "Media/MImage.h"

#include <string>

namespace NImage {

// The sample width of an image file as its header states it, so that a picture written back over the
// file keeps the precision it had: 16 bits for PNG, PNM and TIFF files of more than 8 bits a sample, 8
// bits for every other file and for one whose header cannot be read. Only the header's few bytes are
// read, each position checked against what was read.
class ImageFileDepth
{
public:
    static NMedia::ImageBitDepthEnum of(const std::string& path);

private:
    static bool pngIsWide(const std::string& head);
    static bool pnmIsWide(const std::string& head);
    static bool tiffIsWide(const std::string& path, const std::string& head);
};

} // namespace NImage
