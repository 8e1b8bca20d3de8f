#pragma once

#include "ImagePaint/MAbstractBrush.h"
#include "Process/MColorParameter.h"
#include "Process/MDoubleParameter.h"

namespace NImage {

#define MSolidBrush_FIELDS(F, C)                                                                             \
    F(C, OBJECT, Color, NProcess::MColorParameter)                                                           \
    F(C, OBJECT, Opacity, NProcess::MDoubleParameter)

// "Solid Color": fills with one colour, whose alpha is the Opacity (the colour's own alpha is not used).
class MSolidBrush : public MAbstractBrush
{
    ZAVREK_CLASS(MSolidBrush, MAbstractBrush, MSolidBrush_FIELDS)

public:
    bool initialize() override;
    bool initializeAsCopyOf(const NReflection::MObject& source) override;
    QBrush getBrush(const QSizeF& size, const TaskShared& task) override;

private:
    // What initialize makes, but for the fields a copy of the source takes from it.
    bool initializeFields(const MSolidBrush* source);
};

} // namespace NImage
