#pragma once

#include "Media/MImage.h"
#include "Process/MCompositionOperation.h"
#include "Process/MDoubleParameter.h"
#include "Process/MSizeParameter.h"
#include "Process/MStringChoiceParameter.h"

#include <string>

namespace NImage {

using NProcess::MDoubleParameter;
using NProcess::MSizeParameter;
using NProcess::MStringChoiceParameter;

#define OImageResize_FIELDS(F, C)                                                                            \
    F(C, OBJECT, ResizeMethod, MStringChoiceParameter)                                                       \
    F(C, OBJECT, CustomSize, MSizeParameter)                                                                 \
    F(C, OBJECT, CustomScale, MDoubleParameter)

// Resizes the composed image of a composition frame: "None", "Scale" (by CustomScale), "Fit" (inside
// CustomSize), "Fit Exact" (inside it, then padded to it with zeros: black, and transparent where there is
// alpha), "Stretch" (to it) or "Fill" (over it, then cropped to it about the centre). Linear resampling.
// The image export puts one after the frame composition; it runs on the export's workers, reading only its
// parameters and changing only its own task's image.
class OImageResize : public NProcess::MCompositionOperation
{
    ZAVREK_CLASS(OImageResize, NProcess::MCompositionOperation, OImageResize_FIELDS)

public:
    static const char* const Methods;
    // The target size parameter every resizing operation offers: absolute pixels up to 10000, 800 x 600 by
    // default, disabled until a method that uses it is chosen.
    static std::shared_ptr<MSizeParameter> createCustomSize();

    bool initialize() override;

    // Resizes the image to width x height by the method; a size of 0, a size the image already has, "None"
    // and an image without pixels change nothing. False, with the reason, when the result would exceed the
    // image size limit or the memory.
    static bool resizeImage(NMedia::MImage& image, int width, int height, double scale,
                            const std::string& method, std::string* error);
    // The size the method makes of a picture of w x h pixels for the target a x b and the scale.
    static void resizedSize(int w, int h, int a, int b, double s, const std::string& m, int& width,
                            int& height);
    // What this operation's settings make of a picture of w x h pixels in the task, where that is the
    // picture as it is or a shrink of it (no side larger, nothing padded), cut or not: the picture is
    // shrunk to scaledWidth x scaledHeight, of which the part of width x height from (x, y) on is kept
    // (all of it but where Fill cuts the middle out).
    struct Shrink
    {
        int scaledWidth = 0;
        int scaledHeight = 0;
        int x = 0;
        int y = 0;
        int width = 0;
        int height = 0;
    };
    // False for any other resize (one that enlarges or pads).
    bool shrinksTo(int w, int h, const TaskShared& task, Shrink& shrink);

protected:
    bool doExecute(const TaskShared& task) override;

private:
    // The settings as the task's context gives them: the target size, the scale and the method.
    struct Settings
    {
        int width = 0;
        int height = 0;
        double scale = 1.0;
        std::string method;
    };
    Settings settingsIn(const TaskShared& task);
};

} // namespace NImage
