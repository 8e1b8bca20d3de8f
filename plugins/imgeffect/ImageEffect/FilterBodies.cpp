// Effects whose work is one filter of the toolkit: spread, median, smoothing, sharpen; and the blur of the
// CMYK channels.

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/MCMYKBlur.h"
#include "ImageEffect/OImageBlurMedian.h"
#include "ImageEffect/OImageNoiseBlur.h"
#include "ImageEffect/OImageSharpen.h"
#include "ImageEffect/OImageSmooth.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/ValueRange.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

namespace NImage {

namespace {

// The spread is meant to differ from run to run; each worker thread draws from a sequence of its own.
cimg_uint64& spreadGenerator()
{
    // Seeded once, at the thread's first call; later runs on that thread continue the sequence.
    // The thread id keeps apart threads that start at the same clock tick.
    thread_local cimg_uint64 state = static_cast<cimg_uint64>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^
        static_cast<long long>(std::hash<std::thread::id>()(std::this_thread::get_id())));
    return state;
}

// The colour channels of a picture of one to four channels: red, green and blue, or the grey of a grey
// picture, without the alpha of a second or fourth channel.
ToolkitImage colourView(ToolkitImage& pixels)
{
    // The view shares its samples with pixels, so a filter run on it changes the picture in place.
    return pixels.get_shared_channels(0, pixels.spectrum() >= 3 ? 2 : 0);
}

} // namespace

bool OImageNoiseBlur::doExecute(const TaskShared& task)
{
    return runEffect(task, "Spread", [&](NMedia::MImage& image, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const double amount = valueOf(getAmount(), task);
        // This returns before the colours are premultiplied, so an amount near zero leaves the
        // samples exactly as they were.
        if (aboutZero(amount))
            return true;
        const auto reach = static_cast<float>(scaleToImageWidth(*this, task, amount));
        (void)image.premultiply();
        // Two channels give each pixel two independent offsets, each drawn evenly between -reach
        // and reach.
        ToolkitImage field(pixels.width(), pixels.height(), pixels.depth(), 2);
        if (isInterrupted(task))
            return false;
        cimg_uint64& generator = spreadGenerator();
        cimg_for(field, value, float)* value =
            static_cast<float>(cimg_library::cimg::rand(-reach, reach, &generator));
        if (isInterrupted(task))
            return false;
        warpByOffsets(pixels, field, 1);
        if (isInterrupted(task))
            return false;
        (void)image.unpremultiply();
        return true;
    });
}

bool OImageBlurMedian::doExecute(const TaskShared& task)
{
    return runEffect(task, "Median Blur", [&](NMedia::MImage&, ToolkitImage& pixels) {
        // The second argument is the last channel, not a count: a picture of four channels is
        // filtered from 0 to 3, alpha included, and one of three from 0 to 2.
        auto view = pixels.get_shared_channels(0, std::min(3, pixels.spectrum() - 1));
        if (isInterrupted(task))
            return false;
        const auto size = valueOf(getFilterSize(), task);
        float smallest = 0.0f;
        // Taken before the filter overwrites the samples, since the normalising below needs the
        // old range; the call returns the largest value and writes the smallest into its argument.
        const float largest = view.max_min(smallest);
        // A negative size becomes 0 before the conversion to unsigned, which could not hold it; a
        // fraction is dropped, so 3.7 gives 3.
        const auto window = static_cast<unsigned>(std::max(0.0f, static_cast<float>(size)));
        if (!medianFilter(view, window, [&task] { return isInterrupted(task); }))
            return false;
        // The filtered picture keeps the range of values it had.
        view.normalize(smallest, largest);
        return true;
    });
}

bool OImageSmooth::doExecute(const TaskShared& task)
{
    return runEffect(task, "Smoothing", [&](NMedia::MImage&, ToolkitImage& pixels) {
        const auto radius = static_cast<float>(valueOf(getRadius(), task));
        const double amount = valueOf(getAmount(), task);
        const std::string kind = valueOf(getSmoothingType(), task);
        if (kind == "Guided") {
            // A copy with samples of its own, so the filter reads the unfiltered picture while
            // pixels is rewritten.
            const ToolkitImage guide(pixels, false);
            pixels.blur_guided(guide, radius, static_cast<float>(amount * 100.0));
            return true;
        }
        // Every kind other than "Guided" is smoothed bilaterally. A negative radius is a
        // percentage of the longest side: -2 on a 1000 × 600 picture gives 20 pixels.
        float spatial = radius;
        if (spatial < 0.0f)
            spatial = float(std::max({pixels.width(), pixels.height(), pixels.depth()})) * -spatial / 100.0f;
        const ToolkitImage guide(pixels, false);
        pixels.blur_bilateral(guide, spatial, spatial, spatial, static_cast<float>(amount * 5.0), 0.0f, 0.0f,
                              0.0f, 0.0f);
        return true;
    });
}

bool OImageSharpen::doExecute(const TaskShared& task)
{
    return runEffect(task, "Sharpen", [&](NMedia::MImage&, ToolkitImage& pixels) {
        auto view = colourView(pixels);
        const double sharpness = valueOf(getSharpness(), task);
        if (isInterrupted(task))
            return false;
        // A sharpness of 0.25 gives an amplitude of 250. Zero or less skips the filter and still
        // counts as success.
        const auto amplitude = static_cast<float>(sharpness * 1000.0);
        if (amplitude > 0.0f)
            view.sharpen(amplitude, false, 0.0f, 0.0f, 0.0f);
        // The filter is not asked to stop midway, so an interruption during it shows only here,
        // with the picture already changed.
        return !isInterrupted(task);
    });
}

bool MCMYKBlur::applyBlur(NMedia::ToolkitImage& image, const TaskShared& task)
{
    // With fewer than three channels there are no inks to separate; the picture stays as it is and
    // the run succeeds.
    if (image.is_empty() || image.spectrum() < 3)
        return true;
    auto view = image.get_shared_channels(0, 2);
    // The inks are a four-channel picture of their own, so the original colours stay until the
    // result is assigned back.
    ToolkitImage inks = view.get_RGBtoCMY().CMYtoCMYK();
    // The order must match the ink channels: cyan 0, magenta 1, yellow 2, black 3.
    const std::shared_ptr<MFloatParameter> amounts[4] = {getCyan(), getMagenta(), getYellow(), getBlack()};
    for (int channel = 0; channel < 4; ++channel)
        (void)blurChannel(inks, channel, valueOf(amounts[channel], task));
    inks.CMYKtoCMY().CMYtoRGB();
    // The inks are back to three channels, the size of the view, so the assignment copies into the
    // picture's own memory and leaves a fourth channel alone.
    view = inks;
    return true;
}

} // namespace NImage
