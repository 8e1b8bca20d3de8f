// The distortions that move pixels by a field of offsets (water, ripple, twirl, deform, wave), the lens, and
// the effects that work on a coarser grid (pixelize, grain). Seeded fields come from a generator of the run
// alone, so that a seed gives one picture on every run and worker.

#include "ImageEffect/ColorStopGradients.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/LensRoutines.h"
#include "ImageEffect/OImageDeform.h"
#include "ImageEffect/OImageGrain.h"
#include "ImageEffect/OImageLensDistorsion.h"
#include "ImageEffect/OImagePixelize.h"
#include "ImageEffect/OImageRipple.h"
#include "ImageEffect/OImageTwirl.h"
#include "ImageEffect/OImageWater.h"
#include "ImageEffect/OImageWave.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/PolarResampling.h"
#include "ImageEffect/ValueRange.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace NImage {

namespace {

// The seed is reduced to its low 32 bits through the unsigned type, so a seed too large for an int
// wraps round instead of being refused: 4294967301 gives 5, and -1 stays -1.
int seedOf(const std::shared_ptr<NProcess::MIntegerParameter>& seed, const EffectTaskShared& task)
{
    return static_cast<int>(static_cast<uint32_t>(valueOf(seed, task)));
}

int insideOf(double product, int side)
{
    const double cell = std::trunc(product);
    // Written as a negated comparison so that a product that is no number also ends at 0. The
    // upper bound is then applied in double, before the conversion, because converting a double
    // beyond the range of int is undefined.
    if (!(cell > 0.0))
        return 0;
    return static_cast<int>(std::min(cell, double(side - 1)));
}

} // namespace

// Draws an independent random offset for each pixel, blurs the offsets so that neighbours move
// together, and moves the pixels by them. Amplitude and smoothness both follow the picture's
// width. The blur averages offsets of either sign, so a larger smoothness gives broader waves and
// also smaller shifts than the amplitude alone suggests.
bool OImageWater::doExecute(const TaskShared& task)
{
    return runEffect(task, "Water", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const auto amplitude = static_cast<float>(
            scaleToImageWidth(*this, task, double(static_cast<float>(valueOf(getAmplitude(), task)))));
        const auto sigma = static_cast<float>(
            scaleToImageWidth(*this, task, double(static_cast<float>(valueOf(getSmoothness(), task)))));
        const int seed = seedOf(getSeed(), task);
        // Two channels of the picture's size: channel 0 holds the horizontal offsets, channel 1
        // the vertical ones.
        ToolkitImage field(pixels.width(), pixels.height(), pixels.depth(), 2);
        if (isInterrupted(task))
            return false;
        // The generator's state is a local that the draws below advance, one value after another
        // in buffer order, all of channel 0 before channel 1. Splitting the loop between threads
        // or changing its order would give another picture for the same seed. The step through
        // uint32_t keeps a negative seed from being sign-extended to 64 bits: -1 starts at
        // 4294967295.
        auto generator = static_cast<cimg_uint64>(static_cast<uint32_t>(seed));
        cimg_for(field, value, float)* value =
            static_cast<float>(cimg_library::cimg::rand(-amplitude, amplitude, &generator));
        if (isInterrupted(task))
            return false;
        blurImage(field, sigma, false);
        if (isInterrupted(task))
            return false;
        warpByOffsets(pixels, field, 1);
        return !isInterrupted(task);
    });
}

// Shifts each pixel by an offset of constant length whose direction turns with the distance from
// the centre, so all pixels at one distance move the same way and rings appear.
bool OImageRipple::doExecute(const TaskShared& task)
{
    return runEffect(task, "Ripple", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const auto amplitude = static_cast<float>(valueOf(getAmplitude(), task));
        const double frequency = valueOf(getFrequency(), task);
        const NCore::Point2D percent{valueOf(getCenterX(), task), valueOf(getCenterY(), task)};
        // The unscaled amplitude is tested, and a ripple of no height counts as done with the
        // pixels untouched.
        if (aboutZero(double(amplitude)))
            return true;
        const auto height = static_cast<float>(scaleToImageWidth(*this, task, double(amplitude)));
        // Radians per pixel of distance. The height follows the picture's width but this does not:
        // at frequency 100 the offset makes a full turn about every 6.28 pixels, at 10 about every
        // 62.8, whatever the size of the picture.
        const auto k = static_cast<float>(double(static_cast<float>(frequency)) / 100.0);
        const auto centre = toLayerPosition(*this, task, percent);
        const int width = pixels.width();
        const int rows = pixels.height();
        // The distances are measured from a whole pixel inside the picture, so a centre beyond the
        // border is moved to the nearest edge: 150 percent of a width of 200 is 300, which becomes
        // column 199.
        const ToolkitImage distance = makePointDistances(
            width, rows, insideOf(width * centre.x / 100.0, width), insideOf(rows * centre.y / 100.0, rows));
        ToolkitImage field(width, rows, pixels.depth(), 2);
        cimg_forXYZ(field, x, y, z)
        {
            const float r = distance(x, y) * k;
            field(x, y, z, 0) = std::sin(r) * height;
            field(x, y, z, 1) = std::cos(r) * height;
        }
        if (isInterrupted(task))
            return false;
        warpByOffsets(pixels, field, 1);
        return !isInterrupted(task);
    });
}

// Works in polar form: the picture is unrolled so that columns are radii and rows are angles, each
// column is slid along the angles, and the result is rolled up again. The sliding grows with the
// radius, so the centre stays put and the outside turns furthest.
bool OImageTwirl::doExecute(const TaskShared& task)
{
    return runEffect(task, "Twirl", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const auto amount = static_cast<float>(valueOf(getAmount(), task));
        if (aboutZero(double(amount)))
            return true;
        const auto centre = toLayerPosition(
            *this, task, NCore::Point2D{valueOf(getCenterX(), task), valueOf(getCenterY(), task)});
        // The polar routines take the centre as fractions of the sides, not as percent or pixels.
        // Both calls must get the same two fractions, or the picture would be rolled up about
        // another point than it was unrolled from.
        const auto cx = static_cast<float>(centre.x / 100.0);
        const auto cy = static_cast<float>(centre.y / 100.0);
        resampleToPolar(pixels, cx, cy, 1);
        if (isInterrupted(task))
            return false;
        // Each column of radius is turned along the angle axis by its index times the amount, round the
        // circle.
        ToolkitImage field(pixels.width(), pixels.height(), pixels.depth(), 2, 0.0f);
        // Column 0 stays where it is; with an amount of 0.5, column 100 is slid by 50 rows. The
        // field is created after the unrolling, so it has the sides of the polar picture.
        cimg_forXYZ(field, x, y, z) field(x, y, z, 1) = float(x) * amount;
        // Angles are cyclic, unlike the sides of an ordinary picture, which is why the last
        // argument is 2 here and 1 in the other effects.
        warpByOffsets(pixels, field, 2);
        if (isInterrupted(task))
            return false;
        resampleFromPolar(pixels, cx, cy, 1);
        return !isInterrupted(task);
    });
}

// Draws seeded noise on a coarse grid and enlarges it to the picture, which yields broad, smooth
// offsets without a blur. The size sets how coarse the grid is, the amplitude how strong the
// noise.
bool OImageDeform::doExecute(const TaskShared& task)
{
    return runEffect(task, "Deform", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const auto amplitude = static_cast<float>(valueOf(getAmplitude(), task));
        const int seed = seedOf(getSeed(), task);
        if (aboutZero(double(amplitude)))
            return true;
        const auto sigma = static_cast<float>(scaleToImageWidth(*this, task, double(amplitude)));
        // Grid points per pixel, fewer for a larger size: a picture 1000 wide gets 40 columns at
        // size 0 and 20 at size 0.5. A size above 1 makes this negative, which the maximum with 0
        // below catches.
        const auto grid = static_cast<float>((1.0 - valueOf(getSize(), task)) * 0.04);
        const int width = pixels.width();
        const int height = pixels.height();
        const auto coarseWidth = static_cast<int>(std::max(0.0f, float(width) * grid));
        const auto coarseHeight = static_cast<int>(std::max(0.0f, float(height) * grid));
        ToolkitImage field(coarseWidth, coarseHeight, 1, 2, 0.0f);
        if (isInterrupted(task))
            return false;
        // The noise has to be added before the enlargement. On the full-size field each pixel
        // would get its own offset, and the picture would be scattered instead of bent.
        addSeededNoise(field, sigma, 0, seed);
        if (isInterrupted(task))
            return false;
        // A grid side that truncates to 0 leaves the field empty, as at size 0.98 and a width of
        // 1000 (0.8 columns). Offsets of 0 stand in for it and move nothing. Otherwise the grid is
        // enlarged with CImg's cubic interpolation (5), which avoids visible creases at the grid
        // points.
        if (field.is_empty())
            field.assign(width, height, 1, 2, 0.0f);
        else
            field.resize(width, height, 1, 2, 5, 0, 0);
        if (isInterrupted(task))
            return false;
        warpByOffsets(pixels, field, 1);
        return !isInterrupted(task);
    });
}

// Uses a black to white gradient along the angle as a ruler: its value at a pixel, scaled to
// pixels, is the position along the wave, from which the offset follows. At angle 0 the wave runs
// from left to right and shifts pixels vertically; at 90 it runs downwards and shifts them
// horizontally.
bool OImageWave::doExecute(const TaskShared& task)
{
    return runEffect(task, "Wave", [&](NMedia::MImage&, ToolkitImage& pixels) {
        const auto width = static_cast<float>(pixels.width());
        const auto amplitude = static_cast<float>(valueOf(getAmplitude(), task));
        if (aboutZero(double(amplitude)))
            return true;
        // Turned round so that a higher frequency gives a shorter wave. The 1 added to the length
        // below keeps it from being 0 when the scaled value is 0, since the wave's formulas divide
        // by it.
        const auto q = static_cast<float>(100.0 - valueOf(getFrequency(), task));
        const auto height = static_cast<float>(scaleToImageWidth(*this, task, double(amplitude)) * 0.5 + 1.0);
        const auto length = static_cast<float>(scaleToImageWidth(*this, task, double(q)) * 0.5 + 1.0);
        const auto angle = static_cast<float>(valueOf(getAngle(), task));
        const std::string shape = valueOf(getShape(), task);
        const auto theta = static_cast<float>(double(angle) * 3.141592653589793 / 180.0);
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        ColorStopMap stops;
        stops[0] = NCore::RGBColor{0, 0, 0, 255};
        stops[1000] = NCore::RGBColor{255, 255, 255, 255};
        ToolkitImage field;
        renderLinearGradient(stops, field, uint64_t(pixels.width()), uint64_t(pixels.height()),
                             static_cast<int>(angle), 3);
        // Without a gradient the position is 0 everywhere. Otherwise two of its three equal grey
        // channels are kept, which gives the field the two channels that the offsets will
        // overwrite.
        if (field.is_empty())
            field.assign(pixels.width(), pixels.height(), 1, 2, 0.0f);
        else
            field.channels(0, 1);
        // Grey 0 ... 255 becomes 0 ... width, the same unit as the length: in a picture 510 wide,
        // grey 127.5 becomes position 255.
        field *= static_cast<float>(double(width) / 255.0);
        if (isInterrupted(task))
            return false;
        const bool triangular = shape == "Triangular";
        if (triangular || shape == "Sinusoidal")
            cimg_forXY(field, x, y)
            {
                // Read before the offsets are written, because channel 0 holds the position until
                // this pixel's own result replaces it.
                const float r = field(x, y, 0, 0);
                float v = 0.0f;
                if (triangular) {
                    // The fraction of the wave passed is folded at one half, so it climbs to 0.5
                    // and falls back. With length 20 and height 6, positions 0, 5, 10 and 15 give
                    // -3, 0, 3 and 0.
                    float t = std::fmod(r, length) / length;
                    if (!(t < 0.5f))
                        t = 1.0f - t;
                    v = static_cast<float>((t * 2.0f - 0.5f) * height);
                } else {
                    // The negative factor starts the cosine at its trough, in step with the
                    // triangle: with length 20 and height 6, position 0 gives -3 and position 10
                    // gives 3.
                    v = static_cast<float>(std::cos((double(r) * 2.0) * 3.141592653589793 / double(length)) *
                                           double(height * -0.5f));
                }
                field(x, y, 0, 0) = v * s;
                field(x, y, 0, 1) = v * c;
            }
        if (isInterrupted(task))
            return false;
        warpByOffsets(pixels, field, 1);
        return true;
    });
}

// Hands over a centre in pixels: the picture's middle, 50 percent each way, is first taken through
// the layer's position. It is not held inside the picture as the ripple's centre is.
bool OImageLensDistorsion::doExecute(const TaskShared& task)
{
    return runEffect(task, "Lens", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const auto distortion = static_cast<float>(valueOf(getDistorsion(), task));
        const auto zoom = static_cast<float>(valueOf(getZoom(), task));
        const double width = pixels.width();
        const double height = pixels.height();
        const auto position = toLayerPosition(*this, task, NCore::Point2D{50.0, 50.0});
        const NCore::Point2D centre{position.x / 100.0 * width, position.y / 100.0 * height};
        if (!applyLensDistortion(task, pixels, centre, NCore::Point2D{width, height}, 0.0f,
                                 double(distortion), double(zoom)))
            return false;
        return !isInterrupted(task);
    });
}

// Shrinks the picture to one pixel per block and enlarges it again, both times with CImg's nearest
// neighbour mode (1). A block therefore shows the colour of one of its pixels, not an average.
bool OImagePixelize::doExecute(const TaskShared& task)
{
    return runEffect(task, "Pixelize", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const int width = pixels.width();
        const int height = pixels.height();
        const double size = valueOf(getPixelSize(), task);
        const bool square = valueOf(getSquare(), task, true);
        int blockWidth = static_cast<int>(std::max(0.0, std::trunc(width * size / 100.0)));
        int blockHeight = static_cast<int>(std::max(0.0, std::trunc(height * size / 100.0)));
        // The smaller side decides. At size 2, a picture of 1000 x 500 has blocks of 20 x 10, or
        // 10 x 10 when square.
        if (square)
            blockWidth = blockHeight = std::min(blockWidth, blockHeight);
        // Holding the block between 1 and the picture's side prevents a division by 0 below and
        // leaves at least one block each way.
        blockWidth = std::min(width, std::max(blockWidth, 1));
        blockHeight = std::min(height, std::max(blockHeight, 1));
        if (blockWidth != width || blockHeight != height) {
            ToolkitImage blocks =
                pixels.get_resize(width / blockWidth, height / blockHeight, -100, -100, 1, 0, 0.0f);
            blocks.resize(width, height, -100, -100, 1, 0, 0.0f);
            blocks.move_to(pixels);
        }
        return !isInterrupted(task);
    });
}

// Adds seeded noise, drawn on a grid of one sample per grain, to the colour channels. They are
// reached through a view that shares the picture's memory, so the sums land in the picture
// directly and an alpha channel is left alone.
bool OImageGrain::doExecute(const TaskShared& task)
{
    return runEffect(task, "Grain", [&](NMedia::MImage&, ToolkitImage& pixels) {
        // The colour channels: red, green and blue, or the grey of a grey picture.
        auto view = pixels.get_shared_channels(0, pixels.spectrum() >= 3 ? 2 : 0);
        if (isInterrupted(task))
            return false;
        const auto amount = valueOf(getAmount(), task);
        const auto size = valueOf(getGrainSize(), task);
        const auto smoothness = valueOf(getSmoothness(), task);
        const int seed = seedOf(getSeed(), task);
        // Leaving here also skips the final stretch, so a picture without grain keeps its contrast
        // exactly.
        if (amount == 0 || size <= 0)
            return true;
        const bool monochrome = valueOf(getMonochrome(), task, true);
        const int channels = monochrome ? 1 : view.spectrum();
        // The limit is applied in 64 bits, so the conversion to int cannot overflow.
        const int cell = static_cast<int>(std::min<int64_t>(size, 1 << 20));
        // A width of 1920 with grains of 4 gives 480 columns. A grain larger than a side gives 0
        // and so an empty image, which is replaced below by noise of 0.
        ToolkitImage noise(view.width() / cell, view.height() / cell, view.depth(), channels, 0.0f);
        addSeededNoise(noise, static_cast<float>(amount), 1, seed);
        if (cell > 1) {
            if (noise.is_empty())
                noise.assign(view.width(), view.height(), view.depth(), channels, 0.0f);
            else
                noise.resize(view.width(), view.height(), view.depth(), channels, 3, 0, 0);
        }
        // Done after the enlargement, so the smoothness is in pixels of the picture, not in
        // grains.
        if (smoothness > 0)
            blurImage(noise, static_cast<float>(smoothness), false);
        // Monochrome noise has one channel, which is added alike to each colour channel and
        // changes brightness only; otherwise each channel has noise of its own.
        cimg_forXYZC(view, x, y, z, c) view(x, y, z, c) += noise(x, y, z, monochrome ? 0 : c);
        // The sums can leave 0 ... 255. Stretching the whole view brings them back without
        // clipping the grain in highlights and shadows.
        stretchToRange(view, 0.0f, 255.0f);
        return true;
    });
}

} // namespace NImage
