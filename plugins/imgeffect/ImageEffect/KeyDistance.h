#pragma once

// How far every pixel lies from a key colour, by one of the measures the colour keys offer; the colour
// mask and the chroma key cut pixels away through the alpha channel by it.

#include "Core/ValueTypes.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/FramePlanes.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <string>

namespace NImage {

using NMedia::ToolkitImage;

// The distance of every pixel of a three-channel picture from the key by the measure ("RGB", "Red",
// "Green", "Blue", "Hue", "Chromiance"): one plane; empty for another measure.
ToolkitImage keyDistance(const ToolkitImage& rgb, const NCore::RGBColor& key, const std::string& method);

// Whether the method is one of the measures keyDistance knows.
bool isKeyMethod(const std::string& method);

// keyDistance of the colour of every pixel of the planes (planes 0 to 2, or plane 0 three times where there
// are fewer than three) by a measure it knows into the one plane of distance, in one pass of the frame's row
// bands; range gets the range of the distances. Every pixel is measured on its own, so a row gives what the
// whole picture would.
bool keyDistanceRows(EffectFrame& frame, const FramePlanes& planes, const NCore::RGBColor& key,
                     const std::string& method, FramePlanes& distance, Range& range);

} // namespace NImage
