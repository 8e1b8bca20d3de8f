/*
 * Bends and zooms the task's output image in place, about the object's position. doExecute sends a
 * preview widget to the outline and anything else to renderWarp, which reads the parameters at the
 * task's context and turns the placement into pixels. warpImage then builds a field of offsets,
 * weights it with a Gaussian spot and resamples the image through it before zoomImage resamples
 * the result. The order matters, since the zoom works on the frame already bent. The task is asked
 * between the steps of the distortion whether it should stop.
 */
#include "ImagePaint/OImageWarpObject.h"
#include "ImagePaint/PaintNumbers.h"

#include "ImagePaint/OImageLight.h"
#include "ImagePaint/ObjectFields.h"
#include "ImagePaint/PreviewOutline.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Process/MOperationContext.h"
#include "Reflection/ClassDefinition.h"

#include <algorithm>
#include <cmath>

namespace NImage {

using namespace NReflection;

namespace {

void defineWarpFields(const std::shared_ptr<MType>& type)
{
    ObjectFields::describe(type, "Warp", "icons/icons/puzzle-area.png");
    (void)ObjectFields::addField(type, "Distorsion", "MDoubleParameter",
                                 &OImageWarpObject::private_getDistorsion,
                                 &OImageWarpObject::private_setDistorsion, "Distorsion", nullptr);
    (void)ObjectFields::addField(type, "Zoom", "MDoubleParameter", &OImageWarpObject::private_getZoom,
                                 &OImageWarpObject::private_setZoom, "Zoom", nullptr);
    type->setFieldProperty("Rotate", Attribute::InfoLabel, MString::Create(std::string("Angle")));
    type->setFieldProperty("Rotate", Attribute::InfoDescription, MString::Create(std::string("Angle")));
    // Hiding only sets a property of the field on this type; the fields themselves stay defined.
    for (const char* hidden : {"Overlay", "FlipX", "FlipY", "Opacity", "SourceParameters", "ScaleToFit",
                               "PreserveAspect", "SourceScale", "SourceRotate", "Blend"})
        ObjectFields::setHidden(type, hidden, true);
}

} // namespace

ZAVREK_DEFINE_CLASS(OImageWarpObject, "MImagePaintObject", ZAVREK_NO_FIELDS, defineWarpFields(type);)

ZAVREK_DEFINE_MEMBERS(OImageWarpObject_MEMBERS, OImageWarpObject)

bool OImageWarpObject::initialize()
{
    MImagePaintObject::initialize();
    // At 0 warpImage skips the step concerned. Zoom values from -10 to 10 give factors from 1/11
    // to 11.
    setDistorsion(MDoubleParameter::Create("Distorsion", 0.0, -2.0, 2.0, 0.01, false));
    setZoom(MDoubleParameter::Create("Zoom", 0.0, -10.0, 10.0, 0.1, false));
    return true;
}

bool OImageWarpObject::acceptsPass(uint64_t pass, const std::shared_ptr<NProcess::MOperationTask>&)
{
    return pass == 0;
}

bool OImageWarpObject::paintPreviewOutline(const TaskShared& task)
{
    return PreviewOutline::paint(*this, task);
}

bool OImageWarpObject::doExecute(const TaskShared& task)
{
    const auto context = getOperationContext(task);
    if (isPreviewWidget(task))
        return paintPreviewOutline(task);
    return PreviewOutline::runCatching(task, [&] { return renderWarp(task); });
}

bool OImageWarpObject::renderWarp(const TaskShared& task)
{
    const auto image = getOutputImage(task);
    // A task without an image has nothing to warp, which counts as success.
    if (!image || !image->getImage())
        return true;
    const auto context = getOperationContext(task);
    const float distortion = static_cast<float>(getDistorsion() ? getDistorsion()->getValue(context) : 0.0);
    const float zoom = static_cast<float>(getZoom() ? getZoom()->getValue(context) : 0.0);
    const Placement placement = getPlacement(task);
    const float angle = static_cast<float>(getRotate() ? getRotate()->getValue(context) : 0.0);
    (void)warpImage(task, *static_cast<NMedia::ToolkitImage*>(image->getImage()),
                    placement.centre * placement.scale, placement.scaledSize(), angle, distortion, zoom);
    // The result of warpImage is dropped because this asks again: a stop noticed only after the
    // warp also gives false, although the image has changed by then.
    return !PreviewOutline::interrupted(task);
}

bool OImageWarpObject::warpImage(const TaskShared& task, NMedia::ToolkitImage& image, const QPointF& centre,
                                 const QSizeF& size, float angle, float distortion, float zoom)
{
    const int width = image.width();
    const int height = image.height();
    // Must come before the divisions by width and height below.
    if (image.is_empty())
        return true;
    const float u = static_cast<float>(centre.x() / width);
    const float v = static_cast<float>(centre.y() / height);
    if (!nearlyEqual(distortion, 0.0)) {
        NMedia::ToolkitImage weight(width, height, 1, 1, 0.0f);
        if (PreviewOutline::interrupted(task))
            return false;
        OImageLight::renderGaussian(weight, static_cast<float>(size.width() / 3.0),
                                    static_cast<float>(size.height() / 3.0), angle,
                                    static_cast<float>(centre.x() - width / 2.0),
                                    static_cast<float>(centre.y() - height / 2.0), false);
        if (PreviewOutline::interrupted(task))
            return false;
        // Stretches the spot to run from 0 to the longer side, which turns the fractions in the
        // field into pixels. On a 400 by 400 frame with Distorsion 0.5, a pixel 40 to the right of
        // the centre has the fraction 0.1, so near the peak it moves by about 0.1 * 0.5 * 400 = 20
        // pixels.
        weight.normalize(0.0f, static_cast<float>(std::max(width, height)));
        if (PreviewOutline::interrupted(task))
            return false;
        // The offset of each pixel from the centre as a fraction of the sides, by the corners.
        NMedia::ToolkitImage field(2, 2, 1, 2);
        field(0, 0, 0, 0) = -u;
        field(1, 0, 0, 0) = 1.0f - u;
        field(0, 1, 0, 0) = -u;
        field(1, 1, 0, 0) = 1.0f - u;
        field(0, 0, 0, 1) = -v;
        field(1, 0, 0, 1) = -v;
        field(0, 1, 0, 1) = 1.0f - v;
        field(1, 1, 0, 1) = 1.0f - v;
        field *= std::fabs(distortion);
        if (PreviewOutline::interrupted(task))
            return false;
        // Linear interpolation (3) spreads the four corners over the frame. With u = 0.25 the
        // horizontal part runs from -0.25 in the first column to 0.75 in the last, passing 0 near
        // the centre.
        field.resize(width, height, 1, 2, 3, 0);
        if (PreviewOutline::interrupted(task))
            return false;
        // The one weight channel scales the horizontal and the vertical offset alike.
        cimg_forXYC(field, x, y, c) field(x, y, 0, c) *= weight(x, y);
        if (distortion < 0.0f)
            field *= -1.0f;
        if (PreviewOutline::interrupted(task))
            return false;
        // Mode 1 subtracts the field from each pixel's position to find where to read. Offsets
        // pointing away from the centre therefore read nearer to it, which enlarges. The image is
        // first replaced here, so the earlier returns leave it untouched.
        image = image.get_warp(field, 1, 1, 0);
    }
    if (!nearlyEqual(zoom, 0.0))
        zoomImage(image, zoom, u, v);
    return true;
}

void OImageWarpObject::zoomImage(NMedia::ToolkitImage& image, float zoom, float u, float v)
{
    if (nearlyEqual(zoom, 0.0) || image.is_empty())
        return;
    // Both branches meet at 1 for a zoom of 0 and stay positive, so the divisions by factor are
    // defined.
    const float factor = zoom < 0.0f ? 1.0f / (1.0f - zoom) : 1.0f + zoom;
    const float g = 1.0f - 1.0f / factor;
    const int width = image.width();
    const int height = image.height();
    // Each output column and row takes the input one 1 / factor as far from the fixed point: the two maps
    // run linearly from the first to the last column and row.
    const float x0 = static_cast<float>((width - 1) * u * g);
    // With 101 columns, u = 0.5 and a zoom of 1, the factor is 2 and the columns read run from 25
    // to 75. A zoom of -1 gives -50 to 150, partly outside the frame.
    const float x1 = static_cast<float>(((1.0f - u) / factor + u) * (width - 1));
    const float y0 = static_cast<float>((height - 1) * v * g);
    const float y1 = static_cast<float>(((1.0f - v) / factor + v) * (height - 1));
    NMedia::ToolkitImage field(width, height, 1, 2);
    cimg_forXY(field, x, y)
    {
        // A single column or row would divide by zero, so it takes the start value.
        field(x, y, 0, 0) = width > 1 ? x0 + (x1 - x0) * static_cast<float>(x) / (width - 1) : x0;
        field(x, y, 0, 1) = height > 1 ? y0 + (y1 - y0) * static_cast<float>(y) / (height - 1) : y0;
    }
    // Mode 0 takes the field as absolute positions, unlike the relative offsets of the distortion.
    image = image.get_warp(field, 0, 1, 0);
}

} // namespace NImage
