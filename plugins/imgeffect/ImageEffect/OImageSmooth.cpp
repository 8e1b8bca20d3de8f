#include "ImageEffect/OImageSmooth.h"

#include "ImageEffect/EffectFrame.h"

#include <algorithm>
#include <string>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageSmooth, "MImageFilter", OImageSmooth_PARAMETERS,
                     EffectDefinition::effect(type, "Smoothing", "Smoothing");)

namespace {

// The guided filter with the picture as its own guide: the local means and variances of boxes of side
// 2 × radius + 1, the linear model of each box fitted and its coefficients averaged in turn; regularization
// keeps flat areas flat.
bool selfGuided(EffectFrame& frame, float radius, float regularization)
{
    const int boxRadius =
        radius >= 0.0f ? static_cast<int>(radius)
                       : static_cast<int>(-radius * float(std::max(frame.width(), frame.height())) / 100);
    const auto side = static_cast<float>(1 + 2 * boxRadius);
    const float lift = std::max(regularization, 0.01f);
    FramePlanes& picture = frame.picture();
    FramePlanes mean = frame.newPlanes();
    FramePlanes square = frame.newPlanes();
    if (!frame.rowsOf(picture,
                      [&](const RowSpan& row) {
                          for (int c = 0; c < row.count; ++c) {
                              float* m = mean.row(c, row.y);
                              float* q = square.row(c, row.y);
                              for (int i = 0; i < row.width; ++i) {
                                  m[i] = row[c][i];
                                  q[i] = row[c][i] * row[c][i];
                              }
                          }
                      }) ||
        !frame.boxMean(mean, side) || !frame.boxMean(square, side))
        return false;
    // The slope goes where the squares were and the offset where the means were.
    if (!frame.rowsOf(mean,
                      [&](const RowSpan& row) {
                          for (int c = 0; c < row.count; ++c) {
                              float* m = row[c];
                              float* q = square.row(c, row.y);
                              for (int i = 0; i < row.width; ++i) {
                                  const float spread = q[i] - m[i] * m[i];
                                  const float slope = spread / (spread + lift);
                                  q[i] = slope;
                                  m[i] = m[i] - slope * m[i];
                              }
                          }
                      }) ||
        !frame.boxMean(square, side) || !frame.boxMean(mean, side))
        return false;
    return frame.rowsOf(picture, [&](const RowSpan& row) {
        for (int c = 0; c < row.count; ++c) {
            const float* slope = square.row(c, row.y);
            const float* offset = mean.row(c, row.y);
            float* values = row[c];
            for (int i = 0; i < row.width; ++i)
                values[i] = slope[i] * values[i] + offset[i];
        }
    });
}

} // namespace

bool OImageSmooth::doExecute(const TaskShared& task)
{
    const Params p = readParameters(task);
    const auto radius = static_cast<float>(p.Radius);
    const double amount = p.Amount;
    if (p.SmoothingType.item == "Guided")
        return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
            return radius == 0.0f || selfGuided(frame, radius, static_cast<float>(amount * 100.0));
        });
    // The bilateral grid spans the whole picture, so it runs in one piece.
    return runEffect(*this, task, [&](NMedia::MImage&, ToolkitImage& pixels) {
        float spatial = radius;
        if (spatial < 0.0f)
            spatial = float(std::max({pixels.width(), pixels.height(), pixels.depth()})) * -spatial / 100.0f;
        const ToolkitImage guide(pixels, false);
        pixels.blur_bilateral(guide, spatial, spatial, spatial, static_cast<float>(amount * 5.0), 0.0f, 0.0f,
                              0.0f, 0.0f);
        return true;
    });
}

} // namespace NImage
