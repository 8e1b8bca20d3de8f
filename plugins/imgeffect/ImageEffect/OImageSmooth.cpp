#include "ImageEffect/OImageSmooth.h"

#include "ImageEffect/EffectFrame.h"

#include <algorithm>
#include <string>
#include <vector>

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

// The joint bilateral filter of the toolkit (a grid of the picture's positions, every spatial sigma a cell,
// and of its values: each sample splatted into its cell, the grid blurred, the result read back by
// trilinear interpolation), with the picture as its own guide, worked out on the frame's bands. Every step
// of the grid method is exact to split: a grid row gathers the samples of a run of picture rows, in the
// picture's own order; the grid's blur is recursive along one axis at a time, and each of its lines is
// independent of the others; reading back is per pixel. So the picture is the toolkit's to the last bit.
bool bilateral(EffectFrame& frame, float spatial, float rangeSigma)
{
    using cimg_library::cimg::round;
    FramePlanes& picture = frame.picture();
    if (spatial == 0.0f)
        return true;
    const int width = frame.width();
    const int height = frame.height();
    FramePlanes guide = frame.newPlanes();
    Range range;
    if (!frame.rowsWithRange(picture, range, [&](const RowSpan& row) {
            for (int c = 0; c < row.count; ++c)
                std::copy(row[c], row[c] + row.width, guide.row(c, row.y));
        }))
        return false;
    // A picture of one value stays as it is (the toolkit blurs it, which leaves it within rounding).
    if (!(range.low < range.high))
        return true;
    const float edgeMin = range.low;
    const float edgeDelta = range.high - range.low;
    const float sigma = spatial >= 0.0f ? spatial : -spatial * float(std::max(width, height)) / 100.0f;
    const float sigmaR = rangeSigma >= 0.0f ? rangeSigma : -rangeSigma * edgeDelta / 100.0f;
    const float samplingX = std::max(sigma, 1.0f);
    const float samplingY = samplingX;
    const float samplingR = std::max(sigmaR, edgeDelta / 256);
    const float cellSigma = sigma / samplingX;
    const float cellSigmaR = sigmaR / samplingR;
    const int padding = static_cast<int>(2 * cellSigma) + 1;
    const int paddingR = static_cast<int>(2 * cellSigmaR) + 1;
    const auto gridWidth = static_cast<unsigned>(float(width - 1) / samplingX + 1 + 2 * padding);
    const auto gridHeight = static_cast<unsigned>(float(height - 1) / samplingY + 1 + 2 * padding);
    const auto gridDepth = static_cast<unsigned>(edgeDelta / samplingR + 1 + 2 * paddingR);
    // The grid row each picture row is gathered into, which never falls as the rows go down.
    std::vector<int> gridRowOf(static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        gridRowOf[static_cast<std::size_t>(y)] = static_cast<int>(round(float(y) / samplingY)) + padding;
    std::vector<int> cellOf(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x)
        cellOf[static_cast<std::size_t>(x)] = static_cast<int>(round(float(x) / samplingX)) + padding;
    ToolkitImage grid(gridWidth, gridHeight, gridDepth, 2);
    const int rowsPerBand = std::max(1, frame.bandRows() / std::max(1, int(samplingY)));
    for (int c = 0; c < picture.count(); ++c) {
        // Gathering: each band clears its grid rows and adds the samples of the picture rows that fall in.
        if (!frame.runBands(int(gridHeight), rowsPerBand, [&](int first, int last, EffectFrame::BandPoll&) {
                for (int k = 0; k < 2; ++k)
                    for (unsigned r = 0; r < gridDepth; ++r)
                        std::fill(grid.data(0, first, r, k), grid.data(0, last - 1, r, k) + gridWidth, 0.0f);
                const auto begin = std::lower_bound(gridRowOf.begin(), gridRowOf.end(), first);
                const auto end = std::lower_bound(gridRowOf.begin(), gridRowOf.end(), last);
                for (auto at = begin; at != end; ++at) {
                    const int y = int(at - gridRowOf.begin());
                    const float* values = picture.row(c, y);
                    const float* edges = guide.row(c, y);
                    for (int x = 0; x < width; ++x) {
                        const int X = cellOf[static_cast<std::size_t>(x)];
                        const int R = static_cast<int>(round((edges[x] - edgeMin) / samplingR)) + paddingR;
                        grid(X, *at, R, 0) += values[x];
                        grid(X, *at, R, 1) += 1;
                    }
                }
            }))
            return false;
        // The spatial blur, slice by slice of the values' axis.
        if (!frame.runBands(int(gridDepth) * 2, 1, [&](int first, int last, EffectFrame::BandPoll&) {
                for (int item = first; item < last; ++item) {
                    ToolkitImage slice =
                        grid.get_shared_slice(unsigned(item) % gridDepth, unsigned(item) / gridDepth);
                    if (gridWidth > 1)
                        slice.vanvliet(cellSigma, 0, 'x', 1);
                    if (gridHeight > 1)
                        slice.vanvliet(cellSigma, 0, 'y', 1);
                }
            }))
            return false;
        // The blur along the values' axis, its edges dark, a block of grid rows at a time.
        if (gridDepth > 1 &&
            !frame.runBands(int(gridHeight), rowsPerBand, [&](int first, int last, EffectFrame::BandPoll&) {
                ToolkitImage block =
                    grid.get_crop(0, first, 0, 0, int(gridWidth) - 1, last - 1, int(gridDepth) - 1, 1);
                block.vanvliet(cellSigmaR, 0, 'z', 0);
                grid.draw_image(0, first, 0, 0, block);
            }))
            return false;
        // Reading back: the blurred sum over the blurred count, at the pixel's place in the grid.
        if (!frame.rowsOf(picture, [&](const RowSpan& row) {
                const float* edges = guide.row(c, row.y);
                float* values = row[c];
                const float Y = float(row.y) / samplingY + padding;
                for (int x = 0; x < row.width; ++x) {
                    const float X = float(x) / samplingX + padding;
                    const float R = (edges[x] - edgeMin) / samplingR + paddingR;
                    values[x] = grid._linear_atXYZ(X, Y, R, 0) / grid._linear_atXYZ(X, Y, R, 1);
                }
            }))
            return false;
    }
    return true;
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
    return runFrame(*this, task, FrameLayout::everyChannel(), [&](EffectFrame& frame) {
        return bilateral(frame, radius, static_cast<float>(amount * 5.0));
    });
}

} // namespace NImage
