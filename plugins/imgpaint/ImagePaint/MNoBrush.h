#pragma once

#include "ImagePaint/MAbstractBrush.h"
#include "Process/MLabelParameter.h"

namespace NImage {

#define MNoBrush_FIELDS(F, C) F(C, OBJECT, NoFillLabel, NProcess::MLabelParameter)

// "Transparent": fills nothing. Its one parameter only shows the words "No Fill" in the parameter panel.
// A painted object that must skip its fill entirely tests the chosen brush's type against this one.
class MNoBrush : public MAbstractBrush
{
    ZAVREK_CLASS(MNoBrush, MAbstractBrush, MNoBrush_FIELDS)

public:
    bool initialize() override;
    QBrush getBrush(const QSizeF& size, const TaskShared& task) override;
};

} // namespace NImage
