#pragma once

#include "ImageOperation/MImageOperation.h"
#include "Media/Toolkit/ToolkitImageFwd.h"
#include "Process/MBooleanParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MStringChoiceParameter.h"

#include <memory>
#include <string>
#include <vector>

namespace NMedia {
class CompactFrame;
}

namespace NImage {

using NProcess::MBooleanParameter;
using NProcess::MIntegerParameter;
using NProcess::MStringChoiceParameter;

#define MImageThumbnail_FIELDS(F, C)                                                                         \
    F(C, OBJECT, Width, MIntegerParameter)                                                                   \
    F(C, OBJECT, Height, MIntegerParameter)                                                                  \
    F(C, OBJECT, ResizeType, MStringChoiceParameter)                                                         \
    F(C, OBJECT, PreserveAspectRatio, MBooleanParameter)                                                     \
    F(C, OBJECT, CenteredCrop, MBooleanParameter)

// Makes the working image of its task a thumbnail of Width x Height by one of five resize types, keeping
// the aspect ratio when asked and cropping the side that overhangs; a sliver narrower than the fixed side,
// no more than a pixel across fitted into the box whole, is fitted, a pixel thin, rather than blown up and
// cropped. Large reductions first halve
// the image while it is more than twice the target both ways, then resample linearly to the exact size.
//
// The image it is given is never changed: the thumbnail is a new image that becomes the task's output, so
// that a picture a medium or a canvas keeps stays whole.
class MImageThumbnail : public MImageOperation
{
    ZAVREK_CLASS(MImageThumbnail, MImageOperation, MImageThumbnail_FIELDS)

public:
    // The choices of ResizeType in index order; their texts hold commas.
    static const std::vector<std::string>& resizeTypes();

    bool initialize() override;

    // Resize the image's buffer in place and store its new width and height; an image without samples is
    // left alone.
    static void resizeToBox(NMedia::MImage& image, int width, int height, bool preserveAspectRatio,
                            bool halve);
    static void resizeToWidth(NMedia::MImage& image, int width, int height, bool preserveAspectRatio,
                              bool crop, bool centered, bool halve);
    static void resizeToHeight(NMedia::MImage& image, int width, int height, bool preserveAspectRatio,
                               bool crop, bool centered, bool halve);

    // The thumbnail of the source by the resize type, as a new buffer; the source is only read. Empty when
    // the type is none of the five, the source has no samples or the result would be larger than the image
    // size limit.
    static std::unique_ptr<NMedia::ToolkitImage> makeThumbnail(const NMedia::ToolkitImage& source,
                                                               uint64_t resizeType, int width, int height,
                                                               bool preserveAspectRatio, bool centeredCrop);
    // The same of a picture held in its file's samples, the same values as of its floats, which are never
    // made whole for it: the halvings read its rows as they go.
    static std::unique_ptr<NMedia::ToolkitImage> makeThumbnail(const NMedia::CompactFrame& source,
                                                               uint64_t resizeType, int width, int height,
                                                               bool preserveAspectRatio, bool centeredCrop);
    // The five settings as the task's context gives them.
    struct Settings
    {
        uint64_t resizeType = 0;
        int width = 0;
        int height = 0;
        bool preserveAspectRatio = false;
        bool centeredCrop = false;
    };
    Settings settingsIn(const TaskShared& task) const;
    // How many times the thumbnail of a picture of sourceWidth x sourceHeight halves it before the final
    // resize: a reader may leave out that much detail while decoding.
    static unsigned computeHalvings(uint64_t resizeType, int width, int height, bool preserveAspectRatio,
                                    uint64_t sourceWidth, uint64_t sourceHeight);

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
