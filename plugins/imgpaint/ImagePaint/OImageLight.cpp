/*
 * Brightens the output image under a soft elliptical spot and can tint it there. doExecute sends a
 * preview widget to the outline and all other tasks to renderLight, which has renderGaussian make
 * the spot, raises each pixel's value by it, and passes it on to applyColorGradient as the mask of
 * the tint. The image is changed in place through shared channels, so the steps depend on their
 * order and a second run would light the result again.
 */
#include "ImagePaint/OImageLight.h"
#include "ImagePaint/PaintNumbers.h"

#include "ImagePaint/ObjectFields.h"
#include "ImagePaint/PreviewOutline.h"
#include "Media/Toolkit/ImageToolkit.h"
#include "Process/MOperationContext.h"
#include "Reflection/ClassDefinition.h"

#include <algorithm>
#include <cmath>

namespace NImage {

using namespace NReflection;
using NProcess::MColorParameter;

namespace {

// The inherited Opacity and Rotate serve as the light's strength and angle, hence their new labels
// here.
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
    // Both the default and the current value are set, so the two agree on a new light.
    if (getOpacity()) {
        getOpacity()->setDefaultValue(0.15);
        getOpacity()->setValue(0.15);
    }
    return true;
}

// Only pass 0 is taken; renderLight works on its own output, so another pass would brighten the
// picture twice.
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
    return PreviewOutline::runCatching(task, [&] { return renderLight(task); });
}

bool OImageLight::renderLight(const TaskShared& task)
{
    const auto image = getOutputImage(task);
    if (!image || !image->getImage())
        return true;
    auto& pixels = *static_cast<NMedia::ToolkitImage*>(image->getImage());
    // Hue, saturation and value need three colour channels.
    if (pixels.is_empty() || pixels.spectrum() < 3)
        return true;
    const auto context = getOperationContext(task);
    const Placement placement = getPlacement(task);
    // Centre and box are brought to the task's scale, to match the pixels of the image being
    // drawn.
    const QPointF centre = placement.centre * placement.scale;
    const QSizeF box = placement.scaledSize();
    const double width = pixels.width();
    const double height = pixels.height();
    const double angle = getRotate() ? getRotate()->getValue(context) : 0.0;
    // At the default of 0.15 the strength is 0.75, so a pixel value of 0.4 at the brightest point
    // of the spot rises to 0.7.
    const double strength = 5.0 * (getOpacity() ? getOpacity()->getValue(context) : 0.15);
    const double amount = getColorAmount() ? getColorAmount()->getValue(context) : 0.0;
    const NCore::RGBColor colour =
        getLightColor() ? getLightColor()->getValue(context) : NCore::RGBColor{255, 255, 255, 255};

    // Asked before the picture is turned into hue, saturation and value, so that a stopped light leaves it
    // as it was rather than half converted.
    if (PreviewOutline::interrupted(task))
        return false;
    // A view of the first three channels, not a copy: the conversions and writes below reach the
    // image itself, and a fourth channel stays as it is.
    auto colours = pixels.get_shared_channels(0, 2);
    colours.cut(0.0f, 255.0f).RGBtoHSV();
    NMedia::ToolkitImage light(pixels.width(), pixels.height(), 1, 1, 0.0f);
    // A third of the box serves as the standard deviation, so the light does not stop at the box:
    // a box 300 wide has a spread of 100, and 150 from the centre the spot still has about 0.32 of
    // its peak. The offsets are counted from the middle of the image, as renderGaussian expects.
    renderGaussian(light, static_cast<float>(box.width() / 3.0), static_cast<float>(box.height() / 3.0),
                   static_cast<float>(angle), static_cast<float>(centre.x() - width / 2.0),
                   static_cast<float>(centre.y() - height / 2.0), false);
    // Stretches the spot to the full range, so a light centred outside the image still reaches 1
    // at its brightest pixel.
    light.normalize(0.0f, 1.0f);
    // The increase is proportional to the pixel's own value, so black stays black.
    cimg_forXY(light, x, y)
    {
        float& value = colours(x, y, 0, 2);
        value = std::clamp(static_cast<float>(value + strength * value * light(x, y)), 0.0f, 255.0f);
    }
    // Brightened values beyond full brightness saturate at 255.
    colours.HSVtoRGB().cut(0.0f, 255.0f);
    // Only red, green and blue make a tint: a white light that differs in its alpha is still white.
    const bool white =
        nearlyEqual(colour.red, 255) && nearlyEqual(colour.green, 255) && nearlyEqual(colour.blue, 255);
    // With no colour amount, or with a white light, the brightening above is the whole effect.
    if (!nearlyEqual(amount, 0.0) && !white)
        applyColorGradient(pixels,
                           {NCore::RGBColor{0, 0, 0, 255}, colour, NCore::RGBColor{255, 255, 255, 255}},
                           static_cast<float>(amount), true, &light);
    return true;
}

// Fills the target with exp(-q), where q is a quadratic form in the distance from the shifted
// centre. At angle 0 the form is a * u * u + b * v * v; turning it mixes the two spreads and adds
// the cross term kxy. The size of the target is taken as given, and its old content is lost.
void OImageLight::renderGaussian(NMedia::ToolkitImage& target, float spreadX, float spreadY, float angle,
                                 float offsetX, float offsetY, bool invert)
{
    const int width = target.width();
    const int height = target.height();
    const int depth = std::max(1, target.depth());
    const int channels = std::max(1, target.spectrum());
    if (width <= 0 || height <= 0) {
        target.assign();
        return;
    }
    const double t = static_cast<double>(angle) * 3.14159265358979323846 / 180.0;
    const double c = std::cos(t);
    const double s = std::sin(t);
    // The lower limit keeps the divisions below defined when the box has no width or height.
    const double sx = std::max(static_cast<double>(spreadX), 1.0 / 3.0);
    const double sy = std::max(static_cast<double>(spreadY), 1.0 / 3.0);
    const double a = 1.0 / (2.0 * sx * sx);
    const double b = 1.0 / (2.0 * sy * sy);
    const double kxx = a * c * c + b * s * s;
    const double kxy = 2.0 * (a - b) * c * s;
    const double kyy = a * s * s + b * c * c;
    // X runs linearly from -W / 2 - offsetX in the first column to W / 2 - offsetX in the last.
    const double left = -width / 2.0 - offsetX;
    // Five columns give a step of 1.25, running from -2.5 to 2.5 before the offset. A single
    // column has no step, which avoids dividing by zero.
    const double step = width > 1 ? static_cast<double>(width) / (width - 1) : 0.0;
    NMedia::ToolkitImage spot(width, height, 1, 1);
    cimg_forY(spot, y)
    {
        const double v = static_cast<double>(static_cast<float>(y - offsetY)) - height / 2.0;
        cimg_forX(spot, x)
        {
            const double u = left + x * step;
            const double e = std::exp(-(kxx * u * u + kxy * u * v + kyy * v * v));
            spot(x, y) = static_cast<float>(invert ? 1.0 - e : e);
        }
    }
    // Nearest neighbour resizing repeats the one computed plane in every slice and channel of the
    // target.
    target = spot.resize(width, height, depth, channels, 1);
}

// Lays the stops side by side, one pixel each, and then stretches that row to the wanted number of
// entries. The stops' alpha is ignored, and no stops or no entries give an empty palette.
void OImageLight::makeColorRamp(NMedia::ToolkitImage& palette, const std::vector<NCore::RGBColor>& stops,
                                int entries, int interpolation)
{
    if (stops.empty() || entries <= 0) {
        palette.assign();
        return;
    }
    palette.assign(static_cast<unsigned>(stops.size()), 1, 1, 3);
    for (size_t i = 0; i < stops.size(); ++i) {
        palette(static_cast<int>(i), 0, 0, 0) = static_cast<float>(stops[i].red);
        palette(static_cast<int>(i), 0, 0, 1) = static_cast<float>(stops[i].green);
        palette(static_cast<int>(i), 0, 0, 2) = static_cast<float>(stops[i].blue);
    }
    if (static_cast<size_t>(entries) != stops.size())
        palette.resize(entries, 1, 1, 3, interpolation, 0);
}

// Replaces each pixel's colour with the palette entry for its luma, then mixes that with the pixel
// by amount and mask. Images with fewer than three channels are left alone, as are calls without
// stops.
void OImageLight::applyColorGradient(NMedia::ToolkitImage& image, const std::vector<NCore::RGBColor>& stops,
                                     float amount, bool brightnessRamp, const NMedia::ToolkitImage* mask)
{
    const int width = image.width();
    if (image.is_empty() || image.spectrum() < 3 || stops.empty())
        return;
    // The mask is read at the image's own coordinates, so a mask of another size is turned down.
    if (mask && (mask->width() != width || mask->height() != image.height()))
        return;
    NMedia::ToolkitImage palette;
    makeColorRamp(palette, stops, 256, 3);
    // Keeps the hue and saturation of the stops but makes the value rise evenly from 0 to 1, so
    // darker pixels get darker tints.
    if (brightnessRamp) {
        palette.RGBtoHSV();
        // The value rises over the ramp's own 256 entries: reckoned by the picture's width, a narrow
        // picture would get a ramp that ends in grey and a wide one a ramp clipped to white.
        cimg_forX(palette, x) palette(x, 0, 0, 2) = static_cast<float>(x) / 255.0f;
        palette.HSVtoRGB();
    }
    // The palette gets one entry per image column because the index below is scaled by the width:
    // at 640 wide, a luma of 126 gives 316.2 and reads entry 316.
    palette.resize(width, 1, 1, 3, 3, 0);
    auto colours = image.get_shared_channels(0, 2);
    // Passing false makes a real copy; otherwise the conversion to luma would overwrite the image
    // through the shared channels.
    const NMedia::ToolkitImage luma = NMedia::ToolkitImage(colours, false).RGBtoYCbCr().get_channel(0);
    NMedia::ToolkitImage mapped(width, image.height(), 1, 3, 0.0f);
    cimg_forXY(mapped, x, y)
    {
        const float index = luma(x, y) / 255.0f * static_cast<float>(width);
        const int entry = static_cast<int>(index);
        // A pixel whose index falls outside the palette keeps the black that mapped was filled
        // with.
        if (index >= 0.0f && entry < width)
            for (int c = 0; c < 3; ++c)
                mapped(x, y, 0, c) = palette(entry, 0, 0, c);
    }
    // Stretches the mapped colours to the full range before mixing, so the tint's contrast depends
    // on the whole picture.
    mapped.normalize(0.0f, 255.0f);
    cimg_forXY(mapped, x, y)
    {
        // An amount of 0.5 where the mask is 0.4 gives a weight of 0.2: four fifths of the pixel's
        // own colour stay.
        const float weight = amount * (mask ? (*mask)(x, y) : 1.0f);
        for (int c = 0; c < 3; ++c)
            colours(x, y, 0, c) = (1.0f - weight) * colours(x, y, 0, c) + weight * mapped(x, y, 0, c);
    }
}

} // namespace NImage
