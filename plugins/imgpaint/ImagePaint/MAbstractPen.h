#pragma once

#include "Process/MOperation.h"

#include <QPen>
#include <QSizeF>

namespace NImage {

// The outline of what the paint plug-in paints; the counterpart of MAbstractBrush for the pen.
class MAbstractPen : public NProcess::MOperation
{
    ZAVREK_CLASS(MAbstractPen, NProcess::MOperation, ZAVREK_NO_FIELDS)

public:
    // size as for MAbstractBrush::getBrush. The base gives a black solid line of width 0, made with that
    // width explicitly: a default Qt 6 pen is one pixel wide.
    virtual QPen getPen(const QSizeF& size, const TaskShared& task);
};

} // namespace NImage
