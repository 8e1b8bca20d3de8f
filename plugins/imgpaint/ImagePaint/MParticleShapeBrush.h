#pragma once

#include "ImagePaint/MShapeBrush.h"

namespace NImage {

// The shape of the particle generator's particles: a shape brush on white round dots without background,
// whose size, opacity and spacing the generator sets for every particle.
class MParticleShapeBrush : public MShapeBrush
{
    ZAVREK_CLASS(MParticleShapeBrush, MShapeBrush, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;
};

} // namespace NImage
