#include "ImagePaint/OImageWarpObject.h"
#include "ImagePaint/PaintNumbers.h"

#include "ImagePaint/ObjectFields.h"
#include "ImagePaint/PreviewOutline.h"
#include "Media/ImageToolkit.h"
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

double OImageWarpObject::sourceFactor(double rho, double distorsion, double zoom)
{
    if (!(rho < 1.0))
        return 1.0;
    const double fade = (1.0 - rho * rho) * (1.0 - rho * rho);
    // Kept above 0: a factor of 0 or below would fold the picture through the centre.
    const double bend = std::max(0.05, 1.0 - 0.45 * distorsion * fade);
    const double magnify = std::max(0.05, 1.0 + 0.1 * zoom * fade);
    return bend / magnify;
}

bool OImageWarpObject::doExecute(const TaskShared& task)
{
    const auto context = getOperationContext(task);
    if (isPreviewWidget(task))
        return paintPreviewOutline(task);
    const auto image = getOutputImage(task);
    if (!image || !image->getImage())
        return true;
    if (PreviewOutline::interrupted(task))
        return false;
    const double distorsion = getDistorsion() ? getDistorsion()->getValue(context) : 0.0;
    const double zoom = getZoom() ? getZoom()->getValue(context) : 0.0;
    const Placement placement = getPlacement(task);
    const QSizeF box = placement.scaledSize();
    const double rx = box.width() / 2.0;
    const double ry = box.height() / 2.0;
    // Nothing to bend, or no area to bend it in.
    if ((nearlyEqual(distorsion, 0.0) && nearlyEqual(zoom, 0.0)) || !(rx > 0.0) || !(ry > 0.0))
        return true;
    auto& pixels = *static_cast<NMedia::ToolkitImage*>(image->getImage());
    const NMedia::ToolkitImage source(pixels);
    const QPointF centre = placement.centre * placement.scale;
    const double radians =
        (getRotate() ? getRotate()->getValue(context) : 0.0) * 3.14159265358979323846 / 180.0;
    const double cosA = std::cos(radians);
    const double sinA = std::sin(radians);
    const int x0 = std::max(0, static_cast<int>(std::floor(centre.x() - std::max(rx, ry))));
    const int x1 = std::min(pixels.width() - 1, static_cast<int>(std::ceil(centre.x() + std::max(rx, ry))));
    const int y0 = std::max(0, static_cast<int>(std::floor(centre.y() - std::max(rx, ry))));
    const int y1 = std::min(pixels.height() - 1, static_cast<int>(std::ceil(centre.y() + std::max(rx, ry))));
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            const double dx = x + 0.5 - centre.x();
            const double dy = y + 0.5 - centre.y();
            const double u = cosA * dx + sinA * dy;
            const double v = -sinA * dx + cosA * dy;
            const double rho = std::sqrt((u / rx) * (u / rx) + (v / ry) * (v / ry));
            const double factor = sourceFactor(rho, distorsion, zoom);
            if (factor == 1.0)
                continue;
            const float sx = static_cast<float>(centre.x() + dx * factor - 0.5);
            const float sy = static_cast<float>(centre.y() + dy * factor - 0.5);
            for (int c = 0; c < pixels.spectrum(); ++c)
                pixels(x, y, 0, c) = source.linear_atXY(sx, sy, 0, c);
        }
    return !PreviewOutline::interrupted(task);
}

} // namespace NImage
