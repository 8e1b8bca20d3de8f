#pragma once

// The lens: a bend of the picture about a centre, weighted by a Gaussian around it, and a zoom about a point.

#include "Core/ValueTypes.h"
#include "Media/ImageToolkit.h"

namespace NImage {

using NMedia::ToolkitImage;

class EffectFrame;

// Bends the frame's picture about the centre (pixels): a positive distortion magnifies the middle, a negative
// one pinches it; then zooms by the zoom about the same point. Samples from outside the picture are 0. False
// when interrupted.
bool applyLensDistortion(EffectFrame& frame, const NCore::Point2D& centre, const NCore::Point2D& size,
                         float angle, double distortion, double zoom);

// Scales the picture by zoom + 1 (for a negative zoom by 1 / (1 − zoom)) about the point at the fractions
// bx, by of its sides; what comes from outside it is 0. A zoom of about 0 changes nothing.
void zoomAboutPoint(ToolkitImage& image, float zoom, float bx, float by);

} // namespace NImage
