#include "ImageEffect/OImageSoftlight.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PointStages.h"

#include <cmath>

namespace NImage {

ZAVREK_DEFINE_EFFECT_TYPE(OImageSoftlight, "MImageFilter", OImageSoftlight_PARAMETERS,
                          EffectDefinition::effect(type, "Soft Light", "Soft Light");)

bool OImageSoftlight::initialize()
{
    MImageFilter::initialize();
    getPrivateOImageSoftlight()->AmplitudeFactor = 1.0f;
    getPrivateOImageSoftlight()->SoftnessFactor = 10.0f;
    createParameters();
    return true;
}

bool OImageSoftlight::initializeAsCopyOf(const NReflection::MObject& source)
{
    MImageFilter::initialize();
    getPrivateOImageSoftlight()->AmplitudeFactor = 1.0f;
    getPrivateOImageSoftlight()->SoftnessFactor = 10.0f;
    createParametersMissingIn(static_cast<const OImageSoftlight&>(source));
    return true;
}

namespace {

// The picture stretched onto 0 … 255 (a flat one keeps its values, having no range to stretch) and taken
// into YCbCr; plane 0 of light gets its luma and luminance the luma's range.
bool softLightLuma(EffectFrame& frame, FramePlanes& picture, FramePlanes& light, Range& luminance)
{
    Range before;
    if (!frame.rangeOf(picture, before))
        return false;
    frame.wholeRange(before);
    const bool flat = before.low == before.high;
    const StretchStage stretch{before, Range{0.0f, 255.0f}};
    return frame.rowsWithRange(light, luminance, [&](const RowSpan& row) {
        const RowSpan colour = picture.span(row.x, row.y, row.width);
        if (!flat && !stretch.isNeutral())
            stretch.apply(colour);
        for (int i = 0; i < row.width; ++i) {
            double v[3] = {colour[0][i], colour[1][i], colour[2][i]};
            YCbCr::fromRGB(v);
            for (int c = 0; c < 3; ++c)
                colour[c][i] = static_cast<float>(v[c]);
            row[0][i] = colour[0][i];
        }
    });
}

// The pattern of light: the luma (of the range luminance) as a phase of the sine over (1 − range) · 2π,
// smoothed by softness; pattern gets its range.
bool softLightPattern(EffectFrame& frame, FramePlanes& light, const Range& luminance, double range,
                      float softness, Range& pattern)
{
    const float span = (1.0f - static_cast<float>(range)) * 2.0f;
    const StretchStage phase{luminance, Range{0.0f, static_cast<float>(double(span) * 3.14)}};
    const bool waved = frame.rowsOf(light, [&](const RowSpan& row) {
        if (!phase.isNeutral())
            phase.apply(row);
        forEachSample(row, [](float v) { return std::sin(v); });
    });
    if (!waved || (softness > 0.0f && !frame.blur(light, softness)) || !frame.rangeOf(light, pattern))
        return false;
    frame.wholeRange(pattern);
    return true;
}

// The pattern stretched onto −1 … 1 laid over the luma of the picture, which goes back to RGB; after gets
// the picture's range. A pattern of one value (a picture of one luminance, or a Range of 1, which leaves the
// sine no span) has no light and dark to lay: stretched, it would scale the whole picture's luminance and
// burn a flat one white.
bool laySoftLight(EffectFrame& frame, FramePlanes& picture, const FramePlanes& light, const Range& pattern,
                  float amplitude, float blending, Range& after)
{
    const bool lit = pattern.low != pattern.high;
    const StretchStage signed_{pattern, Range{-1.0f, 1.0f}};
    return frame.rowsWithRange(picture, after, [&](const RowSpan& row) {
        const RowSpan layer = light.span(row.x, row.y, row.width);
        if (lit && !signed_.isNeutral())
            signed_.apply(layer);
        for (int i = 0; i < row.width; ++i) {
            if (lit)
                row[0][i] *= 1.0f - (layer[0][i] - amplitude) * blending;
            double v[3] = {row[0][i], row[1][i], row[2][i]};
            YCbCr::toRGB(v);
            for (int c = 0; c < 3; ++c)
                row[c][i] = static_cast<float>(v[c]);
        }
    });
}

} // namespace

bool OImageSoftlight::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const auto amplitude = static_cast<float>(p.Amplitude * getAmplitudeFactor());
        const auto softness = static_cast<float>(p.Softness * getSoftnessFactor());
        FramePlanes& picture = frame.picture();
        FramePlanes light = frame.newPlanes(1);
        Range luminance;
        Range pattern;
        Range after;
        if (!softLightLuma(frame, picture, light, luminance))
            return false;
        frame.wholeRange(luminance);
        if (!softLightPattern(frame, light, luminance, p.Range, softness, pattern) ||
            !laySoftLight(frame, picture, light, pattern, amplitude, static_cast<float>(p.Blending), after))
            return false;
        frame.wholeRange(after);
        if (after.low == after.high)
            return true;
        return frame.points(StretchStage{after, Range{0.0f, 255.0f}});
    });
}

} // namespace NImage
