#include "ImageEffect/OImageVignette.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/ColorStopGradients.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/EnlargedPicture.h"
#include "ImageEffect/GradientPass.h"
#include "ImageEffect/PixelRoutines.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageVignette, "MImageFilter", OImageVignette_PARAMETERS,
                     EffectDefinition::effect(type, "Vignette", "Vignette");)

bool OImageVignette::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const double width = p.Width;
        const double height = p.Height;
        auto gridWidth = static_cast<float>(width * frame.width() * 0.5);
        auto gridHeight = static_cast<float>(height * frame.height() * 0.5);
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
            gridHeight = 512.0f;
            gridWidth = 512.0f / ratio;
        }
        const auto angle = static_cast<float>(p.Angle);
        const auto cx = static_cast<float>(p.CenterX * gridWidth);
        const auto cy = static_cast<float>(p.CenterY * gridHeight);
        const double softness = p.Softness;
        const auto opacity = static_cast<float>(p.Opacity);
        const NCore::RGBColor colour = p.Color;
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
        layer *= 255.0f;
        adjustContrast(layer, static_cast<float>((1.0 - softness) * 100.0), 0.5f);
        layer /= 255.0f;
        layer.resize(-100, -100, -100, 4, 1);
        invertValues(layer, 1.0f);
        auto colourView = layer.get_shared_channels(0, 2);
        fillColor(colourView, NCore::RGBColor{colour.red, colour.green, colour.blue, 255.0}, nullptr);
        layer.get_shared_channel(3) *= 255.0f;
        return blendEnlargedLayer(frame, uint64_t(BlendMode::Normal),
                                  EnlargedPicture(std::move(layer), frame.width(), frame.height()), opacity);
    });
}

} // namespace NImage
