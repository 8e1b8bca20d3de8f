#pragma once

// How far every pixel lies from a key colour, by one of the measures the colour keys offer; the colour
// mask and the chroma key cut pixels away through the alpha channel by it.

#include "Core/ValueTypes.h"
#include "Media/ImageToolkit.h"

#include <string>

namespace NImage {

using NMedia::ToolkitImage;

// The distance of every pixel of a three-channel picture from the key by the measure ("RGB", "Red",
// "Green", "Blue", "Hue", "Chromiance"): one plane; empty for another measure.
ToolkitImage keyDistance(const ToolkitImage& rgb, const NCore::RGBColor& key, const std::string& method);

// The largest distance, in whole steps.
float largestWhole(const ToolkitImage& distance);

} // namespace NImage
