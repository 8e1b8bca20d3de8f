#pragma once

#include "Core/ValueTypes.h"
#include "ImagePaint/MImagePaintObject.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Process/MColorParameter.h"

#include <vector>

namespace NImage {

#define OImageLight_MEMBERS(F, C)                                                                            \
    F(C, OBJECT, ColorAmount, MDoubleParameter)                                                              \
    F(C, OBJECT, LightColor, NProcess::MColorParameter)

// "Light": a soft elliptical light spot over the frame at the object's box (each side three standard
// deviations), turned by the angle. It multiplies each pixel's HSV value by up to 1 + 5 x "Intensity" (the
// opacity) and, for a light colour other than white, tints the spot through a ramp from black through the
// colour to white, looked up by the pixel's luma. It works on the frame's pixels in the normal pass only; a
// preview widget shows its outline instead. Alpha is never changed.
class OImageLight : public MImagePaintObject
{
    ZAVREK_CLASS(OImageLight, MImagePaintObject, ZAVREK_NO_FIELDS,
                 OImageLight_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageLight))

public:
    OImageLight_MEMBERS(ZAVREK_FIELD_DECL, OImageLight)

        bool initialize() override;
    bool acceptsPass(uint64_t pass, const std::shared_ptr<NProcess::MOperationTask>& task) override;
    bool paintPreviewOutline(const TaskShared& task);
    bool renderLight(const TaskShared& task);

    // The target (its sides and channel count kept) becomes exp(-E) of an elliptical Gaussian, or 1 minus
    // that, with the standard deviations (at least 1/3) along the angle in degrees and across it, centred
    // at (W / 2 + offsetX, H / 2 + offsetY).
    static void renderGaussian(NMedia::ToolkitImage& target, float spreadX, float spreadY, float angle,
                               float offsetX, float offsetY, bool invert);
    // Mixes channels 1 to 3 with the ramp colour of each pixel's luma, by amount times the mask (one
    // channel of the image's sides, 0 to 1). With brightnessRamp the ramp keeps the stops' hue and
    // saturation and its value rises evenly over its own entries. Images of fewer than three channels are
    // left as they are.
    static void applyColorGradient(NMedia::ToolkitImage& image, const std::vector<NCore::RGBColor>& stops,
                                   float amount, bool brightnessRamp, const NMedia::ToolkitImage* mask);
    // The palette becomes entries x 1 x 1 x 3 from the stops' red, green and blue (alpha unused), resized
    // with the toolkit's interpolation type; 0 entries (or no stops) empty it.
    static void makeColorRamp(NMedia::ToolkitImage& palette, const std::vector<NCore::RGBColor>& stops,
                              int entries, int interpolation);

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
