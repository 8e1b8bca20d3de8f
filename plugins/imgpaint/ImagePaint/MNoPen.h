#pragma once

#include "ImagePaint/MAbstractPen.h"
#include "Process/MLabelParameter.h"

namespace NImage {

#define MNoPen_FIELDS(F, C) F(C, OBJECT, NoPenLabel, NProcess::MLabelParameter)

// "No Outline": draws nothing. Its one parameter only shows the words "No Outline" in the parameter panel.
class MNoPen : public MAbstractPen
{
    ZAVREK_CLASS(MNoPen, MAbstractPen, MNoPen_FIELDS)

public:
    bool initialize() override;
    QPen getPen(const QSizeF& size, const TaskShared& task) override;
};

} // namespace NImage
