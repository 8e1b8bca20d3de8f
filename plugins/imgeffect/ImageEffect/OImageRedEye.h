/*
 * Declares the red eye filter and its three settings, which doExecute reads afresh for each task.
 */
#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;

#define OImageRedEye_PARAMETERS(P, BASE, C)                                                                  \
    P(C, Threshold, MDoubleParameter, real(0.2, 0.0, 1.0, 0.01), label("Threshold"))                         \
    P(C, Smoothness, MDoubleParameter, real(0.05, 0.0, 1.0, 0.01), label("Smoothness"))                      \
    P(C, Attenuation, MDoubleParameter, real(0.0, 0.0, 1.0, 0.01), label("Attenuation").hidden())

// Removes red eyes: the red areas found above Threshold are darkened.
class OImageRedEye : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageRedEye, MImageFilter, OImageRedEye_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
