/*
 * Paints a coloured, softened copy of the picture's alpha behind the picture. Both initialisers
 * create the parameters and then fix the layer switch. doExecute turns sizes and offsets into
 * pixels, builds a one-plane mask from the shifted alpha, grows it, blurs it and only then
 * overwrites the picture row by row. The mask must be complete before that last pass, because it
 * is read from the same planes the pass writes.
 */
#include "ImageEffect/OImageDropShadow.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageOperation/ImageBlend.h"
#include "Process/MTask.h"
#include "Reflection/MContext.h"

#include <algorithm>
#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT_TYPE(OImageDropShadow, "MImageFilter", OImageDropShadow_PARAMETERS,
                          EffectDefinition::effect(type, "Drop Shadow", "Drop Shadow");)

bool OImageDropShadow::initialize()
{
    MImageFilter::initialize();
    createParameters();
    settleObjectLayerSwitch();
    return true;
}

bool OImageDropShadow::initializeAsCopyOf(const NReflection::MObject& source)
{
    // The source must really be an OImageDropShadow, as the cast is unchecked. The switch is
    // settled last here too, so a copy ends in the same state as a fresh effect.
    MImageFilter::initialize();
    createParametersMissingIn(static_cast<const OImageDropShadow&>(source));
    settleObjectLayerSwitch();
    return true;
}

// The shadow always falls from the object layer: the switch is on and cannot be turned off.
void OImageDropShadow::settleObjectLayerSwitch()
{
    // Needs the parameter to exist, hence the call after the parameters are created; without one
    // nothing happens.
    if (const auto layer = getApplyToObjectLayer()) {
        layer->setValue(true, nullptr);
        layer->setIsEnabledValue(false);
    }
}

bool OImageDropShadow::doInitialize(const TaskShared&)
{
    return true;
}

NMedia::MImage::Shared OImageDropShadow::getContextLayerImage(const TaskShared& task)
{
    // A null task is allowed and gives an empty image, which makes doExecute fall back to the
    // frame's own size.
    const auto context = task ? task->getContext() : nullptr;
    return context ? NMedia::MImage::Cast(context->getContextItem(LayerImageItem)) : nullptr;
}

namespace {

// The red, green, blue and alpha of a pixel of the frame's planes, whatever channels the picture has: a
// grey one stands for three equal channels, a picture without alpha is opaque.
void pixelOf(const FramePlanes& planes, int x, int y, float (&pixel)[4])
{
    // With 1 or 2 planes the colour is read from plane 0 three times; with 2 or 4 the last plane
    // is the alpha.
    const int count = planes.count();
    for (int c = 0; c < 3; ++c)
        pixel[c] = planes.row(count >= 3 ? c : 0, y)[x];
    pixel[3] = count == 4 || count == 2 ? planes.row(count - 1, y)[x] : 255.0f;
}

} // namespace

bool OImageDropShadow::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        double width = double(frame.width());
        double height = double(frame.height());
        // Offsets are percentages of the layer's size, not of the frame's: ShadowX 5 on a layer
        // 400 wide gives 20 pixels.
        if (const auto layerImage = getContextLayerImage(task)) {
            width = double(layerImage->getWidth());
            height = double(layerImage->getHeight());
        }
        const auto spread = static_cast<float>(scaleToImageWidth(*this, task, p.ShadowSize) * 0.5);
        const auto feather = static_cast<float>(scaleToImageWidth(*this, task, p.ShadowFeather) * 0.5);
        const auto dx = static_cast<float>(p.ShadowX / 100.0 * width);
        const auto dy = static_cast<float>(p.ShadowY / 100.0 * height);
        NCore::RGBColor colour = p.ShadowColor;
        // The opacity replaces the alpha of ShadowColor, which therefore has no effect: 50 percent
        // gives 127.5 whatever the colour holds.
        colour.alpha = double(static_cast<float>(p.ShadowOpacity / 100.0) * 255.0f);
        const bool overlayPass = isOverlayPass(task);
        FramePlanes& picture = frame.picture();
        const int w = frame.width();
        const int h = frame.height();
        // Drops the fraction towards zero and limits the shift to one full side, which already
        // moves the whole shadow out of the picture. The limit also keeps the conversion to int in
        // range.
        const auto shift = [](float offset, int side) {
            return static_cast<int>(
                std::max(-double(side), std::min(double(side), std::trunc(double(offset)))));
        };
        const int sx = shift(dx, w);
        const int sy = shift(dy, h);
        // The shadow's mask: the alpha as a factor, moved by the offset, transparent where it comes from
        // outside the picture.
        FramePlanes mask = frame.newPlanes(1);
        const bool moved = frame.rowsOf(mask, [&](const RowSpan& row) {
            const int from = row.y - sy;
            for (int i = 0; i < row.width; ++i) {
                const int x = row.x + i - sx;
                float pixel[4] = {0.0f, 0.0f, 0.0f, 0.0f};
                // The mask looks backwards: with sx = 20, the pixel at x = 30 takes the alpha
                // found at x = 10.
                if (from >= 0 && from < h && x >= 0 && x < w)
                    pixelOf(picture, x, from, pixel);
                row[0][i] = pixel[3] / 255.0f;
            }
        });
        // Growing comes before blurring, so that the feather softens the grown outline; the other
        // way round, the box would spread the faint rim of the blur at its largest values.
        const auto box = static_cast<int>(std::max(0.0f, std::min(spread, 65536.0f)));
        if (!moved || !frame.boxExtremum(mask, box, EffectFrame::Extremum::Largest) ||
            !frame.blur(mask, feather))
            return false;
        const float shade[3] = {static_cast<float>(colour.red), static_cast<float>(colour.green),
                                static_cast<float>(colour.blue)};
        const double shadowAlpha = colour.alpha;
        const int count = picture.count();
        return frame.rowsOf(picture, [&](const RowSpan& row) {
            // The row's own pointers already start at row.x, while a row taken from the mask
            // starts at column 0, so the offset is added by hand.
            const float* const factors = mask.row(0, row.y) + row.x;
            for (int i = 0; i < row.width; ++i) {
                const int x = row.x + i;
                float result[4] = {shade[0], shade[1], shade[2],
                                   static_cast<float>(double(factors[i]) * shadowAlpha)};
                if (!overlayPass) {
                    // The pixel is copied out before its planes are overwritten below. An overlay
                    // pass skips this step and leaves the shadow alone in the picture.
                    float own[4];
                    pixelOf(picture, x, row.y, own);
                    overPixel(own, 1.0f, result);
                }
                if (count >= 3) {
                    for (int c = 0; c < 3; ++c)
                        row[c][i] = result[c];
                } else {
                    // A grey picture takes the mean of the three channels: 30, 60 and 90 become
                    // 60.
                    row[0][i] = (result[0] + result[1] + result[2]) / 3.0f;
                }
                if (count == 4 || count == 2)
                    row[count - 1][i] = result[3];
            }
        });
    });
}

} // namespace NImage
