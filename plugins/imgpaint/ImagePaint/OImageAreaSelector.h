#pragma once

#include "ImagePaint/MImagePaintObject.h"

namespace NImage {

#define OImageAreaSelector_MEMBERS(F, C) F(C, OBJECT, ApplyToImage, MBooleanParameter)

// "Area": runs its own effects on the part of the frame under its rotated box. Its content is the frame
// itself, cut out in the box's turned frame; the effects process the cut-out and it is drawn back in place
// with the object's opacity. With ApplyToImage the effects process the whole frame instead, and the box
// draws nothing. It works in the normal pass only.
class OImageAreaSelector : public MImagePaintObject
{
    ZAVREK_CLASS(OImageAreaSelector, MImagePaintObject, ZAVREK_NO_FIELDS,
                 OImageAreaSelector_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageAreaSelector))

public:
    OImageAreaSelector_MEMBERS(ZAVREK_FIELD_DECL, OImageAreaSelector)

        bool initialize() override;
    bool paintContent(const TaskShared& task, QPainter& painter, bool rotate) override;
    bool paintLayerContent(const TaskShared& task, QPainter& painter, bool rotate) override;
    // The cut-out is drawn back turned within the box.
    double contentMargin(const TaskShared& task) override;
    // Runs each enabled effect of the area on the task's whole frame image, in their order.
    void applyToWholeImage(const TaskShared& task);

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
