#include "ImageEffect/OImageCartoon.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/EdgeRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/ValueRange.h"

#include <algorithm>
#include <cstdint>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageCartoon, "MImageFilter", OImageCartoon_PARAMETERS,
                     EffectDefinition::unversionedEffect(type, "Cartoon", "Cartoon");)

namespace {

// The frame's planes as one toolkit picture that shares their samples, for the stages the toolkit still
// does on the whole picture; the planes of a frame lie one after another.
ToolkitImage toolkitViewOf(FramePlanes& planes)
{
    return ToolkitImage(planes.data(0), static_cast<unsigned>(planes.width()),
                        static_cast<unsigned>(planes.height()), 1, static_cast<unsigned>(planes.count()),
                        true);
}

} // namespace

bool OImageCartoon::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const auto width = static_cast<float>(frame.width());
        const double smoothness = p.Smoothness;
        const double sharpness = p.Sharpness;
        const double threshold = p.Threshold;
        const double thickness = p.Thickness;
        const auto levels = static_cast<unsigned>(std::max<int64_t>(1, p.Quantize));
        FramePlanes& picture = frame.picture();
        if (!frame.blur(picture, static_cast<float>(smoothness / 100.0 * width)) ||
            !shockSharpen(frame, picture, static_cast<float>(sharpness / 100.0 * width), 1.0f) ||
            !frame.rowsOf(picture, [](const RowSpan& row) {
                forEachSample(
                    row, [](float value) { return value < 0.0f ? 0.0f : (value > 255.0f ? 255.0f : value); });
            }))
            return false;
        ToolkitImage rgb = toolkitViewOf(picture);
        stretchToRange(rgb, 0.0f, 255.0f);
        const double line = thickness / 100.0 * width;
        bool strokes = !aboutZero(line);
        // The strokes are one plane: every colour channel of them is the same.
        ToolkitImage edges;
        if (strokes) {
            if (!cartoonStrokeMask(frame, picture, edges, 0.5f, static_cast<float>(threshold / 100.0), true,
                                   0.3f, 0.7f))
                return false;
            // A mask of one value has no outline to draw: stretched, it would turn the picture black.
            strokes = !isFlat(edges);
        }
        if (strokes) {
            edges.normalize(0.0f, 1.0f);
            FramePlanes edgePlane = FramePlanes::viewOf(edges, 0, 1);
            if (!frame.blur(edgePlane, static_cast<float>(line)) ||
                !frame.rowsOf(edgePlane,
                              [](const RowSpan& row) {
                                  forEachSample(row, [](float value) { return value >= 0.9f ? 1.0f : 0.0f; });
                              }) ||
                !frame.blur(edgePlane, 1.0f))
                return false;
        }
        rgb.quantize(levels, true);
        stretchToRange(rgb, 0.0f, 255.0f);
        if (strokes) {
            // Strokes all over or nowhere keep their meaning, black or white, unstretched.
            if (isFlat(edges))
                edges *= 255.0f;
            else
                edges.normalize(0.0f, 255.0f);
            blendMultiply(edges.get_resize(-100, -100, -100, rgb.spectrum(), 1), rgb, 1.0f, 0, 0, nullptr);
        }
        return true;
    });
}

} // namespace NImage
