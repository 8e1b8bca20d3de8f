#pragma once

#include "ImagePaint/MAbstractPen.h"
#include "Process/MColorParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MStringChoiceParameter.h"

namespace NImage {

#define MSolidPen_FIELDS(F, C)                                                                               \
    F(C, OBJECT, PenType, NProcess::MStringChoiceParameter)                                                  \
    F(C, OBJECT, PenSize, NProcess::MDoubleParameter)                                                        \
    F(C, OBJECT, PenColor, NProcess::MColorParameter)                                                        \
    F(C, OBJECT, PenOpacity, NProcess::MDoubleParameter)

// "Solid Outline": a solid, dashed or dotted line with square caps, PenSize percent of the box's width
// wide, in PenColor with the alpha of PenOpacity.
class MSolidPen : public MAbstractPen
{
    ZAVREK_CLASS(MSolidPen, MAbstractPen, MSolidPen_FIELDS)

public:
    bool initialize() override;
    // A line of (almost) no width draws nothing: in Qt a pen of width 0 is a one-pixel hairline, which is
    // not what a pen size of 0 asks for.
    QPen getPen(const QSizeF& size, const TaskShared& task) override;
};

} // namespace NImage
