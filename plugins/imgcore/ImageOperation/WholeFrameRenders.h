#pragma once

#include "ImageOperation/ImageOperationExport.h"

namespace NImage {

// The renders of whole frames at their full size under way in the process, such as an export's: a canvas
// holds back its own render of the frame at full size until none is left, so that the picture is not
// decoded and composed at full size twice over at once. Any thread.
class ZAVREK_IMAGE_OPERATION_EXPORT WholeFrameRenders
{
public:
    // Counts one render from its start to its end.
    static void started();
    static void ended();
    static bool underWay();
};

} // namespace NImage
