#include "ImageEffect/OImageSoftGlow.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/GradientPass.h"
#include "ImageEffect/PointStages.h"

#include <algorithm>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageSoftGlow, "MImageFilter", OImageSoftGlow_PARAMETERS,
                     EffectDefinition::effect(type, "Soft Glow", "Soft Glow");)

namespace {

// How the edge weights of the soft glow end up: a plane of 1 + edge strength, smoothed, is stretched onto
// 1 … 10 (a flat one is all 1) and squared.
struct EdgeWeight
{
    float low = 0.0f;
    float span = 0.0f;
    bool flat = false;
    bool stretched = false;

    explicit EdgeWeight(const Range& range)
        : low(range.low), span(range.high - range.low), flat(range.empty() || range.low == range.high),
          stretched(!(range.low == 1.0f && range.high == 10.0f))
    {
    }
    float operator()(float value) const
    {
        if (flat)
            return 1.0f;
        const float w = stretched ? (value - low) / span * 9.0f + 1.0f : value;
        return w * w;
    }
};

// The edge weights of the planes into the first of weights, their range into range.
bool edgeWeights(EffectFrame& frame, const FramePlanes& planes, FramePlanes& weights, float sigma,
                 Range& range)
{
    return gradientLength(frame, planes, weights, 1.0f) && (sigma == 0.0f || frame.blur(weights, sigma)) &&
           frame.rangeOf(weights, range);
}

} // namespace

bool OImageSoftGlow::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const auto radius = static_cast<float>(scaleToImageWidth(*this, task, p.Radius));
        const auto edges = static_cast<float>(scaleToImageWidth(*this, task, p.Edges));
        FramePlanes& picture = frame.picture();
        // The blurred copy keeps the picture's range.
        FramePlanes blurred = frame.newPlanes();
        Range range;
        Range blurredRange;
        const auto copy = [&](const RowSpan& row) {
            for (int c = 0; c < row.count; ++c)
                std::copy(row[c], row[c] + row.width, blurred.row(c, row.y) + row.x);
        };
        if (!frame.rowsWithRange(picture, range, copy) ||
            !frame.blur(blurred, radius, nullptr, &blurredRange))
            return false;
        frame.wholeRange(range);
        frame.wholeRange(blurredRange);
        if (!frame.pointsOn(blurred, StretchStage{blurredRange, range}))
            return false;
        // Each is weighted by its own edges, so that flat parts take on the blur and edges stay sharp.
        FramePlanes blurredWeights = frame.newPlanes(1);
        FramePlanes weights = frame.newPlanes(1);
        Range blurredWeightRange;
        Range weightRange;
        if (!edgeWeights(frame, blurred, blurredWeights, 1.0f, blurredWeightRange) ||
            !edgeWeights(frame, picture, weights, edges, weightRange))
            return false;
        const EdgeWeight blurredWeight(blurredWeightRange);
        const EdgeWeight weight(weightRange);
        return frame.rowsOf(picture, [&](const RowSpan& row) {
            const float* const wb = blurredWeights.row(0, row.y) + row.x;
            const float* const wi = weights.row(0, row.y) + row.x;
            for (int i = 0; i < row.width; ++i) {
                const float w = weight(wi[i]);
                const float v = blurredWeight(wb[i]);
                for (int c = 0; c < row.count; ++c) {
                    float& value = row[c][i];
                    value = (value * w + blurred.row(c, row.y)[row.x + i] * v) / (w + v);
                }
            }
        });
    });
}

} // namespace NImage
