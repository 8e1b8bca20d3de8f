/*
 * Lays one colour over the picture through an alpha mask built from an ellipse. The mask is first
 * worked out on a small grid, its values are turned into alpha in bands of rows, and the grid is
 * then enlarged to the whole frame. Only after that is the picture visited, either in its own four
 * planes or through toolkit bands, and both ways end in the same row routine. The mask belongs to
 * the whole frame, so a part has to add its origin when it reads from it.
 */
#include "ImageEffect/OImageVignette.h"

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/ColorStopGradients.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/EnlargedPicture.h"
#include "ImageEffect/GradientPass.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageOperation/ImageBlend.h"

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
        // The mask is the whole frame's; a part of the frame takes its own rows and columns of it.
        auto gridWidth = static_cast<float>(width * frame.frameWidth() * 0.5);
        auto gridHeight = static_cast<float>(height * frame.frameHeight() * 0.5);
        // The mask is worked out on at most 512 pixels a side, keeping the ellipse's aspect.
        const float ratio = gridHeight / gridWidth;
        // For example 700 by 350 has a ratio of 0.5 and becomes 512 by 256, while 400 by 800 has a
        // ratio of 2 and becomes 256 by 512 in the last branch. Two equal sides above the limit
        // both end at 512.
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
            // Sizes are cut to whole pixels. A side below 1, infinite or not a number gives 0 and
            // so an empty image: a Width of 0 makes the ratio above infinite or not a number, and
            // is caught here.
            return std::isfinite(size) && size >= 1.0f ? static_cast<unsigned>(std::min(size, 512.0f)) : 0u;
        };
        // The layer's alpha; its colour is the Color alone.
        ToolkitImage alpha(side(gridWidth), side(gridHeight), 1, 1);
        // The ellipse's values become the layer's alpha, value by value, rows apart.
        const auto toAlpha = [&](ToolkitImage& values) {
            // The contrast step works on values scaled to 255 and the inversion on values up to 1,
            // hence the scaling back and forth. The inversion makes alpha grow where the ellipse's
            // value falls, so the colour gathers outside it.
            values *= 255.0f;
            adjustContrast(values, static_cast<float>((1.0 - softness) * 100.0), 0.5f);
            values /= 255.0f;
            invertValues(values, 1.0f);
            values *= 255.0f;
        };
        if (alpha.is_empty()) {
            // No ellipse at all: one transparent sample, which becomes the colour over the whole picture.
            alpha.assign(1, 1, 1, 1, 0.0f);
            toAlpha(alpha);
        } else {
            // The extents are shares of the grid: a Width of 0.7 on 512 columns gives 179.2, which
            // is 0.35 of the grid and, once enlarged, 0.35 of the frame.
            const GaussianMask mask(static_cast<int>(alpha.width()), static_cast<int>(alpha.height()),
                                    static_cast<float>(width * gridWidth * 0.5),
                                    static_cast<float>(height * gridHeight * 0.5), angle, cx, cy, false);
            if (!frame.runBands(alpha.height(), frame.bandRows(),
                                [&](int first, int last, EffectFrame::BandPoll&) {
                                    for (int y = first; y < last; ++y)
                                        mask.row(y, alpha.data(0, y));
                                    // The shared rows are a view into alpha, so toAlpha changes
                                    // the mask in place and touches this band's rows alone. The
                                    // view's last row is inclusive, hence last - 1.
                                    ToolkitImage rows = alpha.get_shared_rows(first, last - 1);
                                    toAlpha(rows);
                                }))
                return false;
        }
        // alpha is moved from here, so every change to the mask has to come before this line.
        const EnlargedPicture enlarged(std::move(alpha), frame.frameWidth(), frame.frameHeight());
        const float layer[3] = {static_cast<float>(colour.red), static_cast<float>(colour.green),
                                static_cast<float>(colour.blue)};
        const auto overRow = [&](EnlargedPicture::Rows& rows, int y, float* const(&planes)[4], int count) {
            // In a part whose originY is 300, row 5 reads row 305 of the enlarged mask; the
            // columns are shifted by originX in the same way, while the planes start at the part's
            // own first column.
            rows.load(frame.originY() + y);
            overColourRow(layer, opacity, rows.channel(0) + frame.originX(), planes, count);
        };
        // A picture with alpha is laid over in its own planes, band by band.
        if (frame.channels() == 4)
            return frame.pictureRowBands([&](const FramePlanes& planes, int first, int last) {
                // Each band holds its own Rows, because load replaces the row that channel then
                // points to.
                EnlargedPicture::Rows rows(enlarged);
                for (int y = first; y < last; ++y) {
                    float* const row[4] = {planes.row(0, y), planes.row(1, y), planes.row(2, y),
                                           planes.row(3, y)};
                    overRow(rows, y, row, planes.width());
                }
            });
        return frame.toolkitPictureBands([&](ToolkitImage& band, int top) {
            EnlargedPicture::Rows rows(enlarged);
            (void)onColourAndAlpha(band, [&](ToolkitImage& rgba) {
                for (int y = 0; y < static_cast<int>(rgba.height()); ++y) {
                    float* const planes[4] = {rgba.data(0, y, 0, 0), rgba.data(0, y, 0, 1),
                                              rgba.data(0, y, 0, 2), rgba.data(0, y, 0, 3)};
                    // The band counts its rows from 0, so top is added to get the row within the
                    // part before overRow adds the frame's origin.
                    overRow(rows, top + y, planes, static_cast<int>(rgba.width()));
                }
                return true;
            });
        });
    });
}

} // namespace NImage
