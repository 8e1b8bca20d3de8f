/*
 * Keeps one process-wide list of two labels, made by running the filler on a new vector at the
 * first request.
 */
#include "ImageProcess/ImageBitDepthLabels.h"

namespace NImage {

const std::vector<std::string>& ImageBitDepthLabels::getLabels()
{
    // Built once, whichever thread asks first.
    static const std::vector<std::string> labels = [] {
        std::vector<std::string> list;
        (void)initLabels(list);
        // The list is still empty here, so the fill cannot refuse.
        return list;
    }();
    return labels;
}

bool ImageBitDepthLabels::initLabels(std::vector<std::string>& labels)
{
    if (!labels.empty())
        return false;
    labels.emplace_back("8 Bits/Channel");
    labels.emplace_back("16 Bits/Channel");
    return true;
}

} // namespace NImage
