#pragma once

#include "ImagePaint/MAbstractBrush.h"
#include "Process/MColorParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MStringChoiceParameter.h"

#include <QPointF>

#include <utility>

namespace NImage {

#define MGradientBrush_FIELDS(F, C)                                                                          \
    F(C, OBJECT, GradientType, NProcess::MStringChoiceParameter)                                             \
    F(C, OBJECT, Color1, NProcess::MColorParameter)                                                          \
    F(C, OBJECT, Color2, NProcess::MColorParameter)                                                          \
    F(C, OBJECT, Angle, NProcess::MDoubleParameter)                                                          \
    F(C, OBJECT, Opacity, NProcess::MDoubleParameter)

// "Gradient": a two-colour linear, radial or conical gradient laid over the box, both colours with the
// alpha of Opacity. The linear gradient runs through the box's centre in the direction Angle (degrees,
// clockwise on screen from the positive x axis) from where that line enters the box to where it leaves
// it; the radial one spans half the longer side from the centre; the conical one starts at Angle.
class MGradientBrush : public MAbstractBrush
{
    ZAVREK_CLASS(MGradientBrush, MAbstractBrush, MGradientBrush_FIELDS)

public:
    bool initialize() override;
    bool initializeAsCopyOf(const NReflection::MObject& source) override;
    QBrush getBrush(const QSizeF& size, const TaskShared& task) override;

    // The start and end points of the linear gradient over a box of that size.
    static std::pair<QPointF, QPointF> linearEndPoints(const QSizeF& size, double angle);

private:
    // What initialize makes, but for the fields a copy of the source takes from it.
    bool initializeFields(const MGradientBrush* source);
};

} // namespace NImage
