#pragma once

#include "ImagePaint/MAbstractBrush.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

// The members the level keeps for every texture brush; its type declares none of them, each concrete
// brush creates all three and declares those it shows.
#define MAbstractTextureBrush_MEMBERS(F, C)                                                                  \
    F(C, OBJECT, TextureSize, NProcess::MDoubleParameter)                                                    \
    F(C, OBJECT, TextureSpacing, NProcess::MDoubleParameter)                                                 \
    F(C, OBJECT, Opacity, NProcess::MDoubleParameter)

// The abstract level of the brushes whose fill is a texture image (a pattern tile, a picture from a
// file): the size of a tile, the room left around its motif and its opacity. It fills nothing itself.
class MAbstractTextureBrush : public MAbstractBrush
{
    ZAVREK_CLASS(MAbstractTextureBrush, MAbstractBrush, ZAVREK_NO_FIELDS,
                 MAbstractTextureBrush_MEMBERS(ZAVREK_PRIVATE_MEMBER, MAbstractTextureBrush))

public:
    MAbstractTextureBrush_MEMBERS(ZAVREK_FIELD_DECL, MAbstractTextureBrush)
};

} // namespace NImage
