#pragma once

// The edge strength of a frame's planes, as a pass of the frame, band by band.

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/EnlargedPicture.h"

#include <cstdint>

namespace NImage {

// The first plane of target becomes, at each pixel, the length of the source's rotation-invariant x and y
// gradient over all its planes (the edges repeated), each counted repeat times (a grey plane standing for
// that many equal channels), plus offset. Target must have the source's sides and must not share its
// samples. False when interrupted.
bool gradientLength(EffectFrame& frame, const FramePlanes& source, FramePlanes& target, float offset,
                    int repeat = 1);

// The layer, enlarged to the picture's sides, blended by the mode of the index (BlendModes.h) over the
// frame's picture as colour and alpha, band by band of rows: each band enlarges its own rows of the layer,
// which is never made whole. The frame's layout must hold every channel. False when interrupted.
bool blendEnlargedLayer(EffectFrame& frame, uint64_t mode, const EnlargedPicture& layer, float opacity);

} // namespace NImage
