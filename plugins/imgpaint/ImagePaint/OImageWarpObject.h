#pragma once

#include "ImagePaint/MImagePaintObject.h"

namespace NImage {

#define OImageWarpObject_MEMBERS(F, C)                                                                       \
    F(C, OBJECT, Distorsion, MDoubleParameter)                                                               \
    F(C, OBJECT, Zoom, MDoubleParameter)

// "Warp": bends the frame inside the ellipse of the object's box, the centre pushed out (Distorsion above
// 0) or pulled in (below 0) and magnified by Zoom, fading to nothing at the ellipse's edge. Normal pass
// only; a preview widget shows its outline instead.
class OImageWarpObject : public MImagePaintObject
{
    ZAVREK_CLASS(OImageWarpObject, MImagePaintObject, ZAVREK_NO_FIELDS,
                 OImageWarpObject_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageWarpObject))

public:
    OImageWarpObject_MEMBERS(ZAVREK_FIELD_DECL, OImageWarpObject)

        bool initialize() override;
    bool acceptsPass(uint64_t pass, const std::shared_ptr<NProcess::MOperationTask>& task) override;
    bool paintPreviewOutline(const TaskShared& task);
    // How far from the centre a point at normalised radius rho (0 at the centre, 1 at the ellipse's edge)
    // takes its pixel, as a factor of its own distance; 1 at and beyond the edge.
    static double sourceFactor(double rho, double distorsion, double zoom);

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
