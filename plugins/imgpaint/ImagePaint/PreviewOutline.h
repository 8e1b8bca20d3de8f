#pragma once

#include "ImagePaint/MImagePaintObject.h"

#include <functional>

namespace NImage {

// What the light and the warp draw for a small preview widget in place of their effect: a white dashed
// ellipse in the object's box.
class PreviewOutline
{
public:
    // False when the task was told to stop; true when drawn or when there is no frame to draw on.
    static bool paint(MImagePaintObject& object, const MImagePaintObject::TaskShared& task);
    // Whether the task was told to stop.
    static bool interrupted(const MImagePaintObject::TaskShared& task);
    // The body's answer; what it throws (no memory for the working images of a huge frame) fails the run
    // with the reason as the task's error, and the worker goes on.
    static bool runCatching(const MImagePaintObject::TaskShared& task, const std::function<bool()>& body);
};

} // namespace NImage
