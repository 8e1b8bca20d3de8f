// The effects built on the picture's edges and light: edges, edge glow, cartoon, soft glow and soft light.

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EdgeRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/OImageCartoon.h"
#include "ImageEffect/OImageEdgeGlow.h"
#include "ImageEffect/OImageEdges.h"
#include "ImageEffect/OImageSoftGlow.h"
#include "ImageEffect/OImageSoftlight.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/ValueRange.h"

#include <algorithm>
#include <cmath>

namespace NImage {

// Reduces the picture to grey, measures the gradient in one channel only, scales that to the full
// range and copies it to the other two.
bool OImageEdges::doExecute(const TaskShared& task)
{
    return runEffect(task, "Edges", [&](NMedia::MImage&, ToolkitImage& pixels) {
        const bool invert = valueOf(getInvert(), task, true);
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            averageRGB(rgb);
            auto red = rgb.get_shared_channel(0);
            gradientMagnitude(red);
            // Negating before the normalisation swaps the ends of the scale. Magnitudes from 0 to
            // 80 become 0 to -80, so flat areas end at 255, the strongest edge at 0, and a
            // magnitude of 20 at 191.25.
            if (invert)
                red *= -1.0f;
            // A picture without any edge is drawn as one: white when edges are dark, black otherwise.
            if (isFlat(red))
                red.fill(invert ? 255.0f : 0.0f);
            else
                red.normalize(0.0f, 255.0f);
            if (isInterrupted(task))
                return false;
            // Assigning to a shared channel copies the values into the picture's own memory, as
            // the sizes agree.
            rgb.get_shared_channel(1) = red;
            rgb.get_shared_channel(2) = red;
            return true;
        });
    });
}

// Builds a layer of edges on a copy of the picture, channel 0 holding them sharp and channel 1
// blurred into the glow. Their sum fills all three channels and is screened onto the picture.
bool OImageEdgeGlow::doExecute(const TaskShared& task)
{
    return runEffect(task, "Edge Glow", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const auto brightness = static_cast<float>(valueOf(getBrightness(), task));
        const auto radius = static_cast<float>(scaleToImageWidth(*this, task, valueOf(getRadius(), task)));
        const auto blending = static_cast<float>(valueOf(getBlending(), task));
        const bool done = onColourChannels(pixels, [&](ToolkitImage& rgb) {
            // The false asks for memory of its own. CImg's plain copy constructor lets the copy of
            // a shared view share its pixels too, and the steps below would then overwrite the
            // colours that the blend still needs.
            ToolkitImage edges(rgb, false);
            averageRGB(edges);
            gradientMagnitude(edges);
            stretchToRange(edges, 0.0f, 255.0f);
            auto glow = edges.get_shared_channel(1);
            if (!aboutZero(double(radius)))
                blurImage(glow, radius, false);
            // Applied after the blur, so a brightness above 1 makes up for the light that
            // spreading has thinned out. The glow is cut before the sum, so that it adds at most
            // 255.
            glow *= brightness;
            glow.cut(0.0f, 255.0f);
            auto sharp = edges.get_shared_channel(0);
            // Sharp 200 and glow 100 make 300, which the cut brings to 255.
            sharp += glow;
            sharp.cut(0.0f, 255.0f);
            edges.get_shared_channel(1) = sharp;
            edges.get_shared_channel(2) = sharp;
            blendScreen(edges, rgb, blending, 0, 0, nullptr);
            return true;
        });
        return done && !isInterrupted(task);
    });
}

// Smooths and sharpens the colours into clear areas, derives an outline mask from them, reduces
// them to a few levels and multiplies the outlines in. Smoothness, sharpness and thickness are
// percentages of the picture's width, so the look holds across sizes: 0.5 in a picture 2000 wide
// is 10.
bool OImageCartoon::doExecute(const TaskShared& task)
{
    return runEffect(task, "Cartoon", [&](NMedia::MImage&, ToolkitImage& pixels) {
        const auto width = static_cast<float>(pixels.width());
        const double smoothness = valueOf(getSmoothness(), task);
        const double sharpness = valueOf(getSharpness(), task);
        const double threshold = valueOf(getThreshold(), task);
        const double thickness = valueOf(getThickness(), task);
        // The lower bound comes before the conversion to unsigned, where a negative number would
        // turn into a huge count; CImg rejects a count of 0.
        const auto levels = static_cast<unsigned>(std::max<int64_t>(1, valueOf(getQuantize(), task, 2)));
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            blurImage(rgb, static_cast<float>(smoothness / 100.0 * width), false);
            if (isInterrupted(task))
                return false;
            // The second argument selects CImg's shock filter, which steepens borders between
            // areas, in place of plain inverse diffusion.
            rgb.sharpen(static_cast<float>(sharpness / 100.0 * width), true, 1.0f, 0.0f, 0.0f);
            if (isInterrupted(task))
                return false;
            // Overshoots are cut before the stretch. Left in, a few extreme values would set the
            // range and flatten the contrast of all the others.
            rgb.cut(0.0f, 255.0f);
            if (isInterrupted(task))
                return false;
            stretchToRange(rgb, 0.0f, 255.0f);
            if (isInterrupted(task))
                return false;
            const double line = thickness / 100.0 * width;
            bool strokes = !aboutZero(line);
            ToolkitImage edges;
            if (strokes) {
                // The mask is taken from a copy made before the colours are quantized; afterwards
                // the steps between levels would be found as edges too.
                edges = rgb;
                if (isInterrupted(task))
                    return false;
                cartoonEdgeMask(edges, 0.5f, static_cast<float>(threshold / 100.0), true, 0.3f, 0.7f);
                if (isInterrupted(task))
                    return false;
                // A mask of one value has no outline to draw: stretched, it would turn the picture black.
                strokes = !isFlat(edges);
            }
            if (strokes) {
                edges.normalize(0.0f, 1.0f);
                if (isInterrupted(task))
                    return false;
                // Widens the outlines: the blur lets the dark strokes spread into the white around
                // them, and the threshold turns each pixel darkened below 0.9 fully black. A pixel
                // at 0.85 joins the stroke, one at 0.95 stays white.
                blurImage(edges, static_cast<float>(line), false);
                if (isInterrupted(task))
                    return false;
                cimg_for(edges, value, float)* value = *value >= 0.9f ? 1.0f : 0.0f;
                if (isInterrupted(task))
                    return false;
                // The threshold leaves hard steps, which this small blur softens.
                blurImage(edges, 1.0f, false);
                if (isInterrupted(task))
                    return false;
            }
            rgb.quantize(levels, true);
            if (isInterrupted(task))
                return false;
            // Quantizing keeps the lower end of each level, so the top falls short of 255. Four
            // levels give 0, 63.75, 127.5 and 191.25, stretched here to 0, 85, 170 and 255.
            stretchToRange(rgb, 0.0f, 255.0f);
            if (isInterrupted(task))
                return false;
            if (strokes) {
                // Strokes all over or nowhere keep their meaning, black or white, unstretched.
                if (isFlat(edges))
                    edges *= 255.0f;
                else
                    edges.normalize(0.0f, 255.0f);
                if (isInterrupted(task))
                    return false;
                // The result goes into the colours, as the mask is discarded: white leaves a pixel
                // as it is, black draws the stroke.
                blendMultiply(edges, rgb, 1.0f, 0, 0, nullptr);
                if (isInterrupted(task))
                    return false;
            }
            return true;
        });
    });
}

// Both lengths are scaled to the picture's width before the filter changes the colour channels in
// place.
bool OImageSoftGlow::doExecute(const TaskShared& task)
{
    return runEffect(task, "Soft Glow", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const auto radius = static_cast<float>(scaleToImageWidth(*this, task, valueOf(getRadius(), task)));
        const auto edges = static_cast<float>(scaleToImageWidth(*this, task, valueOf(getEdges(), task)));
        const bool done = onColourChannels(pixels, [&](ToolkitImage& rgb) {
            softGlowFilter(rgb, radius, edges);
            return true;
        });
        return done && !isInterrupted(task);
    });
}

// Derives a pattern from the picture's own luma by running it through a sine, then scales the luma
// by that pattern. The chroma is left alone until the conversion back.
bool OImageSoftlight::doExecute(const TaskShared& task)
{
    return runEffect(task, "Soft Light", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const double range = valueOf(getRange(), task);
        const auto amplitude = static_cast<float>(valueOf(getAmplitude(), task) * getAmplitudeFactor());
        const auto softness = static_cast<float>(valueOf(getSoftness(), task) * getSoftnessFactor());
        const auto blending = static_cast<float>(valueOf(getBlending(), task));
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            // A flat picture has no range to stretch and keeps its values.
            stretchToRange(rgb, 0.0f, 255.0f);
            toYCbCr(rgb);
            if (isInterrupted(task))
                return false;
            // A copy, not a view: the pattern is reshaped below while the luma it came from must
            // stay intact for the multiplication.
            ToolkitImage light = rgb.get_channel(0);
            if (isInterrupted(task))
                return false;
            // Sets how much of the sine the luma range covers. Range 0 gives a span of 2, nearly a
            // full period, with lighter tones on the negative half; range 0.5 gives 1, half a
            // period that peaks at the midtones.
            const float span = (1.0f - static_cast<float>(range)) * 2.0f;
            light.normalize(0.0f, static_cast<float>(double(span) * 3.14));
            if (isInterrupted(task))
                return false;
            light.sin();
            if (isInterrupted(task))
                return false;
            if (softness > 0.0f) {
                blurImage(light, softness, false);
                if (isInterrupted(task))
                    return false;
            }
            // A pattern of one value (a picture of one luminance, or a Range of 1, which leaves the sine no
            // span) has no light and dark to lay: stretched, it would scale the whole picture's luminance and
            // burn a flat one white.
            if (!isFlat(light)) {
                light.normalize(-1.0f, 1.0f);
                if (isInterrupted(task))
                    return false;
                auto luminance = rgb.get_shared_channel(0);
                // With amplitude 0 and blending 0.5, a pattern value of 1 halves the luma and -1
                // raises it by half. The amplitude shifts the balance: a higher one brightens the
                // whole picture.
                cimg_forXYZ(luminance, x, y, z) luminance(x, y, z) *=
                    1.0f - (light(x, y, z) - amplitude) * blending;
            }
            if (isInterrupted(task))
                return false;
            // The scaled luma may lie outside the studio range; the way back clamps the resulting
            // colours to 0 ... 255, and the stretch after it restores the full contrast.
            fromYCbCr(rgb);
            if (isInterrupted(task))
                return false;
            stretchToRange(rgb, 0.0f, 255.0f);
            return true;
        });
    });
}

} // namespace NImage
