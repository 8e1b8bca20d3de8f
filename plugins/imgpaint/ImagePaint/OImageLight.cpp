#include "ImagePaint/OImageLight.h"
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
using NProcess::MColorParameter;

namespace {

void defineLightFields(const std::shared_ptr<MType>& type)
{
    MColorParameter::Class();
    ObjectFields::describe(type, "Light", "icons/icons/puzzle-area.png");
    type->setFieldProperty("Opacity", Attribute::InfoLabel, MString::Create(std::string("Intensity")));
    type->setFieldProperty("Opacity", Attribute::InfoDescription, MString::Create(std::string("Intensity")));
    type->setFieldProperty("Rotate", Attribute::InfoLabel, MString::Create(std::string("Angle")));
    type->setFieldProperty("Rotate", Attribute::InfoDescription, MString::Create(std::string("Angle")));
    for (const char* hidden : {"Overlay", "FlipX", "FlipY", "SourceParameters", "ScaleToFit",
                               "PreserveAspect", "SourceScale", "SourceRotate"})
        ObjectFields::setHidden(type, hidden, true);
    (void)ObjectFields::addField(type, "ColorAmount", "MDoubleParameter",
                                 &OImageLight::private_getColorAmount, &OImageLight::private_setColorAmount,
                                 "Color Amount", nullptr);
    (void)ObjectFields::addField(type, "LightColor", "MColorParameter", &OImageLight::private_getLightColor,
                                 &OImageLight::private_setLightColor, "Color", nullptr);
    ObjectFields::setHidden(type, "Blend", true);
}

} // namespace

ZAVREK_DEFINE_CLASS(OImageLight, "MImagePaintObject", ZAVREK_NO_FIELDS, defineLightFields(type);)

ZAVREK_DEFINE_MEMBERS(OImageLight_MEMBERS, OImageLight)

bool OImageLight::initialize()
{
    MImagePaintObject::initialize();
    setColorAmount(MDoubleParameter::Create("ColorAmount", 0.5, 0.0, 1.0, 0.01, false));
    setLightColor(MColorParameter::Create("LightColor", NCore::RGBColor{255, 255, 255, 255}));
    if (getOpacity()) {
        getOpacity()->setDefaultValue(0.15);
        getOpacity()->setValue(0.15);
    }
    return true;
}

bool OImageLight::acceptsPass(uint64_t pass, const std::shared_ptr<NProcess::MOperationTask>&)
{
    return pass == 0;
}

bool OImageLight::paintPreviewOutline(const TaskShared& task)
{
    return PreviewOutline::paint(*this, task);
}

bool OImageLight::doExecute(const TaskShared& task)
{
    if (isPreviewWidget(task))
        return paintPreviewOutline(task);
    const auto context = getOperationContext(task);
    const auto image = getOutputImage(task);
    if (!image || !image->getImage())
        return true;
    if (PreviewOutline::interrupted(task))
        return false;
    auto& pixels = *static_cast<NMedia::ToolkitImage*>(image->getImage());
    const Placement placement = getPlacement(task);
    const QPointF centre = placement.centre * placement.scale;
    const QSizeF box = placement.scaledSize();
    const double sigmaX = box.width() / 3.0;
    const double sigmaY = box.height() / 3.0;
    // A box without extent casts no light.
    if (!(sigmaX > 0.0) || !(sigmaY > 0.0))
        return true;
    const double strength = std::clamp(getOpacity() ? getOpacity()->getValue(context) : 0.15, 0.0, 1.0) * 5.0;
    const double radians =
        (getRotate() ? getRotate()->getValue(context) : 0.0) * 3.14159265358979323846 / 180.0;
    const double amount = getColorAmount() ? getColorAmount()->getValue(context) : 0.0;
    const NCore::RGBColor colour =
        getLightColor() ? getLightColor()->getValue(context) : NCore::RGBColor{255, 255, 255, 255};
    const bool white = nearlyEqual(colour.red, 255) && nearlyEqual(colour.green, 255) &&
                       nearlyEqual(colour.blue, 255) && nearlyEqual(colour.alpha, 255);
    const bool tinted = !nearlyEqual(amount, 0.0) && !white;
    double light[3] = {255.0, 255.0, 255.0};
    if (tinted) {
        const double mix = std::clamp(amount, 0.0, 1.0);
        light[0] = 255.0 * (1.0 - mix) + colour.red * mix;
        light[1] = 255.0 * (1.0 - mix) + colour.green * mix;
        light[2] = 255.0 * (1.0 - mix) + colour.blue * mix;
    }
    const int channels = pixels.spectrum();
    const int colourChannels = channels >= 3 ? 3 : 1;
    const double cosA = std::cos(radians);
    const double sinA = std::sin(radians);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const double dx = x + 0.5 - centre.x();
            const double dy = y + 0.5 - centre.y();
            const double u = cosA * dx + sinA * dy;
            const double v = -sinA * dx + cosA * dy;
            const double weight = std::exp(-(u * u / (2 * sigmaX * sigmaX) + v * v / (2 * sigmaY * sigmaY)));
            if (weight < 1e-4)
                continue;
            for (int c = 0; c < colourChannels; ++c) {
                const double add = colourChannels == 3 ? light[c] : (light[0] + light[1] + light[2]) / 3.0;
                float& value = pixels(x, y, 0, c);
                value = static_cast<float>(std::min(255.0, value + weight * strength * add * 0.2));
            }
        }
    return !PreviewOutline::interrupted(task);
}

} // namespace NImage
