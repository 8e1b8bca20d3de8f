#pragma once

#include "ImagePaint/MImagePaintObject.h"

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
};

} // namespace NImage
