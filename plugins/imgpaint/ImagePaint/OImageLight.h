#pragma once

#include "ImagePaint/MImagePaintObject.h"
#include "Process/MColorParameter.h"

namespace NImage {

#define OImageLight_MEMBERS(F, C)                                                                            \
    F(C, OBJECT, ColorAmount, MDoubleParameter)                                                              \
    F(C, OBJECT, LightColor, NProcess::MColorParameter)

// "Light": a soft elliptical light spot over the frame at the object's box, of strength "Intensity" (the
// opacity), tinted with LightColor by ColorAmount. It works on the frame's pixels in the normal pass only;
// a preview widget shows its outline instead.
class OImageLight : public MImagePaintObject
{
    ZAVREK_CLASS(OImageLight, MImagePaintObject, ZAVREK_NO_FIELDS,
                 OImageLight_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageLight))

public:
    OImageLight_MEMBERS(ZAVREK_FIELD_DECL, OImageLight)

        bool initialize() override;
    bool acceptsPass(uint64_t pass, const std::shared_ptr<NProcess::MOperationTask>& task) override;
    bool paintPreviewOutline(const TaskShared& task);

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
