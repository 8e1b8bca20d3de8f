#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Media/Toolkit/ToolkitImageFwd.h"
#include "Process/MDoubleParameter.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

class EffectFrame;
class FramePlanes;

using NProcess::MDoubleParameter;
using NProcess::MIntegerParameter;

#define OImageCartoon_PARAMETERS(P, BASE, C)                                                                 \
    P(C, Smoothness, MDoubleParameter, real(0.5, 0.0, 2.0, 0.01), label("Smoothness"))                       \
    P(C, Sharpness, MDoubleParameter, real(5.0, 0.1, 100.0, 0.01), label("Sharpness"))                       \
    P(C, Threshold, MDoubleParameter, real(15.0, 0.0, 100.0, 0.01), label("Threshold"))                      \
    P(C, Thickness, MDoubleParameter, real(0.01, 0.0, 1.0, 0.01), label("Thickness"))                        \
    P(C, Quantize, MIntegerParameter, integer(100, 2, 256, 1), label("Colors"))

// Makes the image look drawn: smoothed, quantised to Quantize levels and outlined.
class OImageCartoon : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageCartoon, MImageFilter, OImageCartoon_PARAMETERS)

public:
    // Shock-filter sharpening on the frame's bands: each sample moves against the sign of its second
    // derivative along the picture's dominant direction (the structure tensor of all planes, unsmoothed), by
    // its one-sided slope there, weighted down where the tensor is weak by 1 - (1 + l1 + l2)^(-edge / 2);
    // the largest move becomes amplitude, and the result stays within the range the planes had. Planes of one
    // value are left as they are. False when interrupted.
    static bool shockSharpen(EffectFrame& frame, FramePlanes& planes, float amplitude, float edge);
    // The toolkit's histogram equalisation of levels bins over [low, high], each sample counted copies
    // times, with the values outside that range left as they are; a range of one value equalises nothing.
    static void equalizeWithin(NMedia::ToolkitImage& image, unsigned levels, float low, float high,
                               unsigned copies = 1);

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
