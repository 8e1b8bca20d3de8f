#pragma once

#include "ImageEffect/EffectDefinition.h"
#include "ImageOperation/MImageFilter.h"

namespace NImage {

// The negative of the image; it has no parameter of its own.
class OImageInvert : public MImageFilter
{
    ZAVREK_EFFECT_CLASS(OImageInvert, MImageFilter, ZAVREK_NO_PARAMETERS)

public:
    // A pixel alone, reflected about the brightest value of the whole picture.
    int regionMargin(const TaskShared&, const NCore::PixelRect&) override { return 0; }
    bool readsWholeFigures(const TaskShared& task) override;

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
