// The effects that lay a layer of their own over the picture: vignette, linear and radial gradients, and the
// drop shadow.

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/ColorStopGradients.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/OImageDropShadow.h"
#include "ImageEffect/OImageLinearColorGradient.h"
#include "ImageEffect/OImageRadialColorGradient.h"
#include "ImageEffect/OImageVignette.h"
#include "ImageEffect/PixelRoutines.h"
#include "Process/MOperationContext.h"

#include <algorithm>
#include <cmath>

namespace NImage {

namespace {

// Runs the routine on the picture as colour and alpha: a picture of four channels itself, any other as a
// copy with its grey repeated and an opaque alpha where it has none, which then gets back its grey (the mean
// of the colour) and its own alpha.
bool onColourAndAlpha(ToolkitImage& pixels, const std::function<bool(ToolkitImage& rgba)>& routine)
{
    const int channels = pixels.spectrum();
    if (channels == 4)
        return routine(pixels);
    // Filled with 255, the copy already has an opaque alpha, which only a two-channel picture
    // overwrites with its own.
    ToolkitImage rgba(pixels.width(), pixels.height(), pixels.depth(), 4, 255.0f);
    cimg_forXYZ(rgba, x, y, z)
    {
        for (int c = 0; c < 3; ++c)
            rgba(x, y, z, c) = pixels(x, y, z, channels >= 3 ? c : 0);
        if (channels == 2)
            rgba(x, y, z, 3) = pixels(x, y, z, 1);
    }
    // When the routine fails on a copy, the picture keeps its old values. A four-channel picture
    // was handed over itself, so whatever the routine wrote to it stays.
    if (!routine(rgba))
        return false;
    cimg_forXYZ(rgba, x, y, z)
    {
        if (channels >= 3) {
            for (int c = 0; c < 3; ++c)
                pixels(x, y, z, c) = rgba(x, y, z, c);
        } else {
            // Colour brought in by the routine is averaged back to grey: 30, 60 and 90 become 60.
            pixels(x, y, z, 0) = (rgba(x, y, z, 0) + rgba(x, y, z, 1) + rgba(x, y, z, 2)) / 3.0f;
            if (channels == 2)
                pixels(x, y, z, 1) = rgba(x, y, z, 3);
        }
    }
    return true;
}

} // namespace

// Builds a small elliptical mask, sharpens it by the softness, inverts it into the alpha of a
// layer of one colour and blends that over the picture. Between the steps it looks for an
// interruption, and the picture itself is untouched until the blend.
bool OImageVignette::doExecute(const TaskShared& task)
{
    return runEffect(task, "Vignette", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const double width = valueOf(getWidth(), task);
        const double height = valueOf(getHeight(), task);
        // A width and height of 1 on a 1920 × 1080 picture give 960 × 540, which the limit below
        // brings down to 512 × 288.
        auto gridWidth = static_cast<float>(width * pixels.width() * 0.5);
        auto gridHeight = static_cast<float>(height * pixels.height() * 0.5);
        // The mask is worked out on at most 512 pixels a side, keeping the ellipse's aspect.
        const float ratio = gridHeight / gridWidth;
        if (gridWidth > 512.0f) {
            if (gridWidth > gridHeight) {
                gridWidth = 512.0f;
                gridHeight = ratio * 512.0f;
            } else {
                gridHeight = 512.0f;
                gridWidth = 512.0f / ratio;
            }
        } else if (gridHeight > 512.0f) {
            // Reached only when the width is within 512, so here the height is the longer side and
            // the width shrinks with it.
            gridHeight = 512.0f;
            gridWidth = 512.0f / ratio;
        }
        const auto angle = static_cast<float>(valueOf(getAngle(), task));
        // The centre is scaled by the limited grid size, so it is in the mask's pixels and not the
        // picture's; it must be worked out after the limit.
        const auto cx = static_cast<float>(valueOf(getCenterX(), task) * gridWidth);
        const auto cy = static_cast<float>(valueOf(getCenterY(), task) * gridHeight);
        const double softness = valueOf(getSoftness(), task);
        const auto opacity = static_cast<float>(valueOf(getOpacity(), task));
        const NCore::RGBColor colour = valueOf(getColor(), task);
        // A size of 0 can make the ratio NaN or infinite, and converting such a float to unsigned
        // is undefined; these and sizes below 1 become 0, which leaves the layer empty.
        const auto side = [](float size) {
            return std::isfinite(size) && size >= 1.0f ? static_cast<unsigned>(std::min(size, 512.0f)) : 0u;
        };
        ToolkitImage layer(side(gridWidth), side(gridHeight), 1, 1);
        if (layer.is_empty()) {
            // No ellipse at all: one transparent sample, which becomes the colour over the whole picture.
            layer.assign(1, 1, 1, 1, 0.0f);
        } else {
            makeGaussianMask(layer, static_cast<float>(width * gridWidth * 0.5),
                             static_cast<float>(height * gridHeight * 0.5), angle, cx, cy, false);
        }
        if (isInterrupted(task))
            return false;
        layer *= 255.0f;
        // A softness of 1 adds no contrast and one of 0.25 gives 75, so the edge hardens as the
        // softness falls. The mask is taken to 0 to 255 for this step and back afterwards.
        adjustContrast(layer, static_cast<float>((1.0 - softness) * 100.0), 0.5f);
        layer /= 255.0f;
        // In the toolkit -100 keeps a side as it is, and interpolation 1 repeats the one mask
        // plane into all four channels.
        layer.resize(-100, -100, -100, 4, 1);
        if (isInterrupted(task))
            return false;
        // The inversion turns the mask's high middle into low alpha, so the picture shows through
        // there and the colour covers the outside.
        invertValues(layer, 1.0f);
        if (isInterrupted(task))
            return false;
        // The view shares the layer's samples, so the fill replaces the mask in the first three
        // channels, and only the fourth still holds it.
        auto colourView = layer.get_shared_channels(0, 2);
        fillColor(colourView, NCore::RGBColor{colour.red, colour.green, colour.blue, 255.0}, nullptr);
        // The colour and alpha pictures here count 255 as opaque, while the mask ran up to 1.
        layer.get_shared_channel(3) *= 255.0f;
        if (isInterrupted(task))
            return false;
        // Enlarged with linear interpolation only now, so all the steps before it work on the
        // small layer.
        layer.resize(pixels.width(), pixels.height(), -100, -100, 3);
        if (isInterrupted(task))
            return false;
        (void)onColourAndAlpha(pixels, [&](ToolkitImage& rgba) {
            blendNormal(layer, rgba, opacity, 0, 0, nullptr);
            return true;
        });
        return !isInterrupted(task);
    });
}

bool OImageLinearColorGradient::doExecute(const TaskShared& task)
{
    return runEffect(task, "Linear Gradient", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const uint64_t mode = indexOf(getBlending(), task);
        const auto opacity = static_cast<float>(valueOf(getOpacity(), task));
        const double angle = valueOf(getAngle(), task);
        const auto firstWidth = static_cast<float>(valueOf(getFirstColorWidth(), task));
        const auto secondWidth = static_cast<float>(valueOf(getSecondColorWidth(), task));
        const NCore::RGBColor first = valueOf(getFirstColor(), task);
        const NCore::RGBColor second = valueOf(getSecondColor(), task);
        ColorStopMap stops;
        // Two stops of the first colour hold it flat from the start to its width, and the change
        // to the second runs from there. If both widths give the same key, the second colour
        // replaces the first at it.
        stops[0] = first;
        stops[colorStopKey(firstWidth)] = first;
        stops[colorStopKey(secondWidth)] = second;
        ToolkitImage gradient;
        // The angle is cut to whole degrees, 45.9 becoming 45; the four channels match the picture
        // it is blended with.
        renderLinearGradient(stops, gradient, uint64_t(pixels.width()), uint64_t(pixels.height()),
                             static_cast<int>(angle), 4);
        return onColourAndAlpha(pixels, [&](ToolkitImage& rgba) {
            blendImages(mode, gradient, rgba, opacity, 0, 0, nullptr);
            return true;
        });
    });
}

bool OImageRadialColorGradient::doExecute(const TaskShared& task)
{
    return runEffect(task, "Radial Gradient", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const uint64_t mode = indexOf(getBlending(), task);
        const auto opacity = static_cast<float>(valueOf(getOpacity(), task));
        const auto inner = static_cast<float>(valueOf(getInnerRadius(), task));
        const auto outer = static_cast<float>(valueOf(getOuterRadius(), task));
        const bool preserveAspect = valueOf(getPreserveAspect(), task);
        const NCore::RGBColor first = valueOf(getFirstColor(), task);
        const NCore::RGBColor second = valueOf(getSecondColor(), task);
        ColorStopMap stops;
        // The radii are halved before they become keys, so an outer radius of 1 puts its stop at
        // 0.5. With equal radii only the second colour's stop remains.
        stops[colorStopKey(inner * 0.5f)] = first;
        stops[colorStopKey(outer * 0.5f)] = second;
        // The centre is read in percent of the picture, which needs nothing of the parameter's bounds: the
        // parameter belongs to the editor and is not written here.
        const auto position = getPosition();
        // Without a position parameter the centre is the middle; 50 percent becomes 0.5 in the
        // call below.
        const NCore::Point2D centre =
            position ? position->getPercentileValue(NProcess::MOperation::getOperationContext(task))
                     : NCore::Point2D{50.0, 50.0};
        ToolkitImage gradient;
        renderRadialGradient(stops, gradient, uint64_t(pixels.width()), uint64_t(pixels.height()),
                             static_cast<float>(centre.x / 100.0), static_cast<float>(centre.y / 100.0),
                             preserveAspect, 4);
        return onColourAndAlpha(pixels, [&](ToolkitImage& rgba) {
            blendImages(mode, gradient, rgba, opacity, 0, 0, nullptr);
            return true;
        });
    });
}

// Makes the shadow from the picture's alpha: moved, grown, blurred and filled with the shadow
// colour. Unless this is an overlay pass, the saved picture is then laid back on top.
bool OImageDropShadow::doExecute(const TaskShared& task)
{
    return runEffect(task, "Drop Shadow", [&](NMedia::MImage& image, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        double width = double(image.getWidth());
        double height = double(image.getHeight());
        // The offsets are percentages of the context layer's size when there is one, and otherwise
        // of the image's: 10 percent of 800 moves the shadow by 80 pixels.
        if (const auto layerImage = getContextLayerImage(task)) {
            width = double(layerImage->getWidth());
            height = double(layerImage->getHeight());
        }
        const auto spread =
            static_cast<float>(scaleToImageWidth(*this, task, valueOf(getShadowSize(), task)) * 0.5);
        const auto feather =
            static_cast<float>(scaleToImageWidth(*this, task, valueOf(getShadowFeather(), task)) * 0.5);
        const auto dx = static_cast<float>(valueOf(getShadowX(), task) / 100.0 * width);
        const auto dy = static_cast<float>(valueOf(getShadowY(), task) / 100.0 * height);
        NCore::RGBColor colour = valueOf(getShadowColor(), task);
        // The opacity parameter replaces the colour's own alpha: 60 percent becomes 153.
        colour.alpha = double(static_cast<float>(valueOf(getShadowOpacity(), task) / 100.0) * 255.0f);
        const bool overlayPass = isOverlayPass(task);
        return onColourAndAlpha(pixels, [&](ToolkitImage& rgba) {
            // The false asks the toolkit for a real copy. A shared one would be overwritten by the
            // shadow fill and there would be no picture left to lay on top.
            const ToolkitImage saved(rgba, false);
            if (isInterrupted(task))
                return false;
            ToolkitImage mask = rgba.get_channel(3) / 255.0f;
            // The offset is cut towards zero, 12.9 to 12 and -12.9 to -12, and held within one
            // side. A full side already moves the mask right out of the picture, and the limit
            // keeps the conversion to int in range.
            const auto shift = [](float offset, int side) {
                return static_cast<int>(
                    std::max(-double(side), std::min(double(side), std::trunc(double(offset)))));
            };
            mask.shift(shift(dx, mask.width()), shift(dy, mask.height()), 0, 0, 0);
            const auto box = static_cast<unsigned>(std::max(0.0f, std::min(spread, 65536.0f)));
            // A box of one pixel would change nothing, so growing starts at 2; a spread of 3.7
            // gives a box of 3.
            if (box >= 2)
                mask.dilate(box, box, mask.depth() > 1 ? box : 1);
            blurImage(mask, feather, false);
            fillColor(rgba, colour, &mask);
            // The overlay pass keeps the shadow alone, without the picture over it.
            if (!overlayPass)
                blendNormal(saved, rgba, 1.0f, 0, 0, nullptr);
            return !isInterrupted(task);
        });
    });
}

} // namespace NImage
