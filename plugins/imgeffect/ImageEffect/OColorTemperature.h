#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"
#include "Process/MIntegerParameter.h"

namespace NImage {

using NProcess::MIntegerParameter;

#define OColorTemperature_PARAMETERS(P, BASE, C)                                                             \
    P(C, Temperature, MIntegerParameter, integer(6700, 1500, 15000, 100), label("Temperature (K)"))

// Gives the image the colour of light of the temperature, in kelvin.
class OColorTemperature : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OColorTemperature, MImageFilter, OColorTemperature_PARAMETERS)

public:
    // The colour of the row of exactly that temperature; false, leaving the colour, when there is none.
    static bool getTemperatureColor(int temperature, NCore::RGBColor& colour);
    // The colour of the row nearest to the temperature, held within the table.
    static bool getNearestTemperatureColor(int64_t temperature, NCore::RGBColor& colour);
    // Each pixel on its own.
    int regionMargin(const TaskShared&, const NCore::PixelRect&) override { return 0; }

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
