#pragma once

// A photograph's worth of content, made the same on every run: sky, sun, clouds, grass hills, a shaded
// ball, a box, a fine checker and fence posts, with texture and, where asked, a sensor's grain over all of
// it. The scene is laid out on a 480 x 320 frame and drawn at any size, so that the benchmarks' large
// pictures hold soft gradients, hard edges and noise as a camera's do, not a synthetic ramp that a codec or
// a cache finds easy.

#include "Media/Toolkit/ImageToolkit.h"

namespace ZavrekBench {

// The scene at width x height in planar floats on 0 ... 255: three channels, or four with an opaque alpha.
// The grain is the amplitude (in levels) of a noise added to every sample; 0 leaves the scene as drawn.
NMedia::ToolkitImage photoScene(int width, int height, int channels = 3, float grain = 0.0f);

} // namespace ZavrekBench
