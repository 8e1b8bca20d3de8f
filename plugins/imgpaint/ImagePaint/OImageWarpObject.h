#pragma once

#include "ImagePaint/MImagePaintObject.h"
#include "Media/Toolkit/ImageToolkit.h"

namespace NImage {

#define OImageWarpObject_MEMBERS(F, C)                                                                       \
    F(C, OBJECT, Distorsion, MDoubleParameter)                                                               \
    F(C, OBJECT, Zoom, MDoubleParameter)

// "Warp": bends the frame about the object's position, weighted by a Gaussian spot as large as the box
// (each side three standard deviations) and turned by the angle: the centre swells with Distorsion above 0
// and shrinks below 0. Then the whole frame is zoomed about the same point by Zoom (1 doubles, -1 halves);
// what comes from outside the frame is 0 in every channel. Normal pass only; a preview widget shows its
// outline instead.
class OImageWarpObject : public MImagePaintObject
{
    ZAVREK_CLASS(OImageWarpObject, MImagePaintObject, ZAVREK_NO_FIELDS,
                 OImageWarpObject_MEMBERS(ZAVREK_PRIVATE_MEMBER, OImageWarpObject))

public:
    OImageWarpObject_MEMBERS(ZAVREK_FIELD_DECL, OImageWarpObject)

        bool initialize() override;
    bool acceptsPass(uint64_t pass, const std::shared_ptr<NProcess::MOperationTask>& task) override;
    bool paintPreviewOutline(const TaskShared& task);
    bool renderWarp(const TaskShared& task);
    // The distortion, then the zoom, of the image about the centre (pixels). False when the task was told
    // to stop before the distortion was applied (the image is then unchanged).
    static bool warpImage(const TaskShared& task, NMedia::ToolkitImage& image, const QPointF& centre,
                          const QSizeF& size, float angle, float distortion, float zoom);
    // Scales the image by 1 + zoom (1 / (1 - zoom) below 0) about the point at the fractions u and v of
    // its last column and row; a zoom of about 0 changes nothing.
    static void zoomImage(NMedia::ToolkitImage& image, float zoom, float u, float v);

protected:
    bool doExecute(const TaskShared& task) override;
};

} // namespace NImage
