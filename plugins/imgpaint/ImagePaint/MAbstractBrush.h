#pragma once

#include "Process/MOperation.h"

#include <QBrush>
#include <QSizeF>

namespace NImage {

// The fill of what the paint plug-in paints: a small operation whose parameters the user edits under the
// painted object's own, offered as one choice of the object's brush choice parameter, and never run as a
// task of its own. While the object paints, on the worker thread of its task, it asks the chosen brush for
// a Qt brush that suits the box it fills.
//
// getBrush reads the parameters through the task's operation context and changes nothing, so one brush
// may serve several workers at once.
class MAbstractBrush : public NProcess::MOperation
{
    ZAVREK_CLASS(MAbstractBrush, NProcess::MOperation, ZAVREK_NO_FIELDS)

public:
    // size is the box to fill, in pixels of the image being rendered (the frame scale applied), placed by
    // the painter at (0, 0) to (width, height): gradient points, tiles and widths are laid out in that
    // space. The base fills nothing.
    virtual QBrush getBrush(const QSizeF& size, const TaskShared& task);
};

} // namespace NImage
