/*
 * Declares the smoothing filter, whose SmoothingType picks one of two algorithms that share Radius
 * and Amount.
 */
#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MStringChoiceParameter.h"

namespace NImage {

using NProcess::MDoubleParameter;
using NProcess::MStringChoiceParameter;

// Amount is weighted by type: 6 becomes a regularization of 600 for Guided and a range sigma of 30
// for Bilateral. doExecute compares the text "Guided" and treats any other item as Bilateral, so
// renaming that choice changes the filter.
#define OImageSmooth_PARAMETERS(P, BASE, C)                                                                  \
    P(C, Radius, MDoubleParameter, real(5.0, 0.0, 50.0, 0.1), label("Radius"))                               \
    P(C, Amount, MDoubleParameter, real(6.0, 0.0, 100.0, 0.1), label("Amount", "Amount of smoothing"))       \
    P(C, SmoothingType, MStringChoiceParameter, choiceList(0, {"Guided", "Bilateral"}),                      \
      label("Smoothing", "Smoothing Type"))

// Smooths the image while keeping its edges, by a guided or a bilateral filter.
class OImageSmooth : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageSmooth, MImageFilter, OImageSmooth_PARAMETERS)

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
