#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MObjectChoiceParameter.h"

namespace NImage {

using NProcess::MObjectChoiceParameter;

#define OImageColorCurves_PARAMETERS(P, BASE, C)                                                             \
    P(C, Curves, MObjectChoiceParameter, made(&OImageColorCurves::createCurves), label("", ""))

// Bends the tone of the image with the curves of one colour space: the items of "Curves" are one curve set
// of each space, RGB, HSV, Lab, YCbCr and CMYK, and the chosen one is applied. The sets keep their curves
// while another is chosen.
class OImageColorCurves : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageColorCurves, MImageFilter, OImageColorCurves_PARAMETERS)

public:
    static std::shared_ptr<MObjectChoiceParameter> createCurves(const std::string& name);
    // The curves map each pixel on its own, in its channels or through a colour space.
    int regionMargin(const TaskShared&, const NCore::PixelRect&) override { return 0; }

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
