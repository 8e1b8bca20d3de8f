#include "ImageEffect/OImageNoiseBlur.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/ValueRange.h"

#include <chrono>
#include <functional>
#include <thread>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OImageNoiseBlur, "MImageFilter", OImageNoiseBlur_PARAMETERS,
                     EffectDefinition::effect(type, "Spread", "Spread");)

namespace {

// The spread is meant to differ from run to run; each worker thread draws from a sequence of its own.
cimg_uint64& spreadGenerator()
{
    thread_local cimg_uint64 state = static_cast<cimg_uint64>(
        std::chrono::steady_clock::now().time_since_epoch().count() ^
        static_cast<long long>(std::hash<std::thread::id>()(std::this_thread::get_id())));
    return state;
}

} // namespace

bool OImageNoiseBlur::doExecute(const TaskShared& task)
{
    return runEffect(*this, task, [&](NMedia::MImage& image, ToolkitImage& pixels) {
        const Params p = readParameters(task);
        if (isInterrupted(task))
            return false;
        const double amount = p.Amount;
        if (aboutZero(amount))
            return true;
        const auto reach = static_cast<float>(scaleToImageWidth(*this, task, amount));
        (void)image.premultiply();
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

} // namespace NImage
