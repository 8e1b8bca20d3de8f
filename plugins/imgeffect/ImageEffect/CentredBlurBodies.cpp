// The blurs about a centre: along the rays and along the circles through the polar form of the picture, and
// by copies of the picture scaled about the centre.

#include "ImageEffect/BlendModes.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/OImageAngularBlur.h"
#include "ImageEffect/OImageRadialBlur.h"
#include "ImageEffect/OImageZoomBlur.h"
#include "ImageEffect/PolarResampling.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace NImage {

namespace {

// A position as a fraction of the picture's width and height, 0.5 being the middle.
struct Centre
{
    float x;
    float y;
};

// The parameters are percentages, turned into a position of the layer first; the division by 100
// comes last, so a position of 25 becomes 0.25.
template <class Effect> Centre centreOf(const Effect& effect, const EffectTaskShared& task)
{
    const NCore::Point2D percent{valueOf(effect.getCenterX(), task), valueOf(effect.getCenterY(), task)};
    const auto position = toLayerPosition(effect, task, percent);
    return Centre{static_cast<float>(position.x / 100.0), static_cast<float>(position.y / 100.0)};
}

// A level of 0 or below is raised to 1.
int levelOf(const std::shared_ptr<NProcess::MIntegerParameter>& level, const EffectTaskShared& task)
{
    return static_cast<int>(std::max<int64_t>(1, valueOf(level, task, 1)));
}

// Premultiplied, in polar form about the centre: the pass works along the radius (columns) or the angle
// (rows), and the picture comes back. False as soon as the task is interrupted between the stages.
bool inPolarForm(const EffectTaskShared& task, NMedia::MImage& image, ToolkitImage& pixels,
                 const Centre& centre, int level, const std::function<bool()>& pass)
{
    (void)image.premultiply();
    // Leaving from here on skips the unpremultiply, and a later exit may also leave the picture in
    // polar form, so after false the pixels are not a finished picture.
    if (isInterrupted(task))
        return false;
    resampleToPolar(pixels, centre.x, centre.y, level);
    if (isInterrupted(task) || !pass() || isInterrupted(task))
        return false;
    // The centre and level must be those of the way out, or the picture would not land where it
    // came from.
    resampleFromPolar(pixels, centre.x, centre.y, level);
    if (isInterrupted(task))
        return false;
    (void)image.unpremultiply();
    return true;
}

} // namespace

bool OImageRadialBlur::doExecute(const TaskShared& task)
{
    return runEffect(task, "Radial Blur", [&](NMedia::MImage& image, ToolkitImage& pixels) {
        const int level = levelOf(getLevel(), task);
        const double amount = valueOf(getAmount(), task);
        // Returning before the polar form spares an unblurred picture the losses of two
        // resamplings.
        if (aboutZero(amount))
            return true;
        const auto sigma = static_cast<float>(scaleToImageWidth(*this, task, amount));
        const Centre centre = centreOf(*this, task);
        if (isInterrupted(task))
            return false;
        return inPolarForm(task, image, pixels, centre, level, [&] {
            // Order 0 of the recursive filter is plain smoothing. It runs along x, the radius, and
            // the last argument repeats the edge samples, because the radius has ends and does not
            // wrap.
            pixels.deriche(sigma, 0, 'x', 1);
            return true;
        });
    });
}

bool OImageAngularBlur::doExecute(const TaskShared& task)
{
    return runEffect(task, "Angular Blur", [&](NMedia::MImage& image, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const int height = pixels.height();
        const int level = levelOf(getLevel(), task);
        const double amount = valueOf(getAmount(), task);
        if (aboutZero(amount))
            return true;
        // The factor by which the angle axis grows with the blur: an amount of 5 gives 2, so 100
        // rows become 200.
        const auto extension = static_cast<float>(amount * 0.2 + 1.0);
        const auto sigma = static_cast<float>(scaleToImageWidth(*this, task, amount));
        const Centre centre = centreOf(*this, task);
        return inPolarForm(task, image, pixels, centre, level, [&] {
            // The angle axis repeated above and below, so that the blur runs round the whole circle.
            const int extended = std::max(height, static_cast<int>(extension * float(height)));
            // Mode 0 copies without interpolation, boundary 2 repeats periodically and the 0.5
            // centres the original: with 100 rows made 200, 50 lie above and 50 below. Without
            // them the first and last rows, neighbours on the circle, would show a seam.
            ToolkitImage wrapped =
                pixels.get_resize(-100, extended, -100, -100, 0, 2, 0.5f, 0.5f, 0.0f, 0.0f);
            if (isInterrupted(task))
                return false;
            // Only the y sigma is set, so samples mix between angles and never between radii.
            wrapped.blur(0.0f, sigma, 0.0f, 1, false);
            if (isInterrupted(task))
                return false;
            // The same centring now cuts the middle rows out again and drops the repeated ones.
            wrapped.resize(-100, height, -100, -100, 0, 2, 0.5f, 0.5f, 0.0f, 0.0f);
            if (isInterrupted(task))
                return false;
            wrapped.move_to(pixels);
            return true;
        });
    });
}

bool OImageZoomBlur::doExecute(const TaskShared& task)
{
    return runEffect(task, "Zoom Blur", [&](NMedia::MImage& image, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const int width = pixels.width();
        const int height = pixels.height();
        const auto amount = static_cast<float>(valueOf(getAmount(), task));
        const auto magnification = static_cast<float>(valueOf(getMagnification(), task));
        const Centre centre = centreOf(*this, task);
        // Tested before premultiplying, so there is nothing to undo on this way out.
        if (magnification == 0.0f)
            return true;
        (void)image.premultiply();
        const float range = std::abs(magnification);
        const bool enlarging = magnification > 0.0f;
        // The amount is in effect the number of copies: a magnification of 0.5 and an amount of 10
        // give a step of 0.05. An amount of 0 gives an infinite step and so a single copy.
        const float step = range / amount;
        if (isInterrupted(task))
            return false;
        for (float k = range; k > 0.0f; k -= step) {
            // For a magnification of 0.5 the scales fall from 1.5 towards 1; for -0.5 they fall
            // from 1 towards 0.5.
            const float scale = enlarging ? k + 1.0f : (1.0f - range) + k;
            const int copyWidth = std::max(1, static_cast<int>(scale * float(width)));
            const int copyHeight = std::max(1, static_cast<int>(scale * float(height)));
            // Each copy is made from the picture as the earlier rounds left it, so the trail
            // builds up and the order of the scales matters. Mode 1 takes the nearest sample.
            const ToolkitImage copy = pixels.get_resize(copyWidth, copyHeight, -100, -100, 1, 0, 0.0f);
            if (isInterrupted(task))
                return false;
            // Puts the middle of the copy on the centre. With a width of 200, a centre of 0.5 and
            // a copy 300 wide, x0 is -50; blendMix cuts off what hangs over.
            const int x0 = static_cast<int>(std::trunc(double(width) * centre.x - double(copy.width() / 2)));
            const int y0 =
                static_cast<int>(std::trunc(double(height) * centre.y - double(copy.height() / 2)));
            // Enlarging, the largest copy has weight 0 and the weight grows as the scale nears 1.
            // Shrinking, the weight starts at the full range and falls with the scale.
            blendMix(copy, pixels, enlarging ? range - k : k, x0, y0, nullptr);
            if (isInterrupted(task))
                return false;
            // A negative amount makes the step negative and k would grow without end, so the loop
            // stops after one copy.
            if (!(step > 0.0f))
                break;
        }
        if (isInterrupted(task))
            return false;
        (void)image.unpremultiply();
        return true;
    });
}

} // namespace NImage
