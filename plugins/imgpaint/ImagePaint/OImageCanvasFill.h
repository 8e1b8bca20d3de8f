#pragma once

#include "ImageOperation/MImageTransform.h"
#include "Process/MObjectChoiceParameter.h"

namespace NImage {

#define OImageCanvasFill_MEMBERS(F, C) F(C, OBJECT, Background, NProcess::MObjectChoiceParameter)

// "Background": a canvas transform that paints the whole canvas with one brush; the transparent brush
// clears it to transparent black.
class OImageCanvasFill : public MImageTransform
{
    ZAVREK_CLASS(OImageCanvasFill, MImageTransform, ZAVREK_NO_FIELDS,
                 OImageCanvasFill_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageCanvasFill))

public:
    OImageCanvasFill_MEMBERS(ZAVREK_FIELD_DECL, OImageCanvasFill)

        bool initialize() override;
    bool initializeAsCopyOf(const NReflection::MObject& source) override;
    // The brush is laid by frame pixels: a part of the frame reads the part alone.
    bool inputRegion(const TaskShared& task, const NCore::PixelRect& output, const NCore::PixelRect& frame,
                     NCore::PixelRect& input) override;

protected:
    bool doExecute(const TaskShared& task) override;

private:
    bool fillCanvas(const TaskShared& task);
};

} // namespace NImage
