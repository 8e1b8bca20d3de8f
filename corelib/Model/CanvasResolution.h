#pragma once

#include <algorithm>
#include <cstdint>

namespace NModel {

// The resolution factor a canvas of width x height renders at while its resolution is automatic: its longer
// side at most 1200 pixels, never above full size. Known outside the canvas too, so that what opens a
// picture can read it ahead at the size its canvas will ask for.
inline float automaticCanvasResolution(uint64_t width, uint64_t height)
{
    const uint64_t longer = std::max(width, height);
    if (longer == 0)
        return 1.0f;
    return std::min(120000.0f / static_cast<float>(longer), 100.0f) / 100.0f;
}

// A factor as the canvas keeps it: in whole percent, at least one.
inline float keptCanvasResolution(float factor)
{
    return static_cast<float>(std::max<int32_t>(static_cast<int32_t>(factor * 100.0f), 1)) / 100.0f;
}

} // namespace NModel
