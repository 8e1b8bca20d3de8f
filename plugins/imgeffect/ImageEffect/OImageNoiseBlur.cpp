#include "ImageEffect/OImageNoiseBlur.h"

#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/RandomField.h"
#include "ImageEffect/WarpPass.h"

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
    return runFrame(*this, task, FrameLayout::premultiplied(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        const double amount = p.Amount;
        if (aboutZero(amount))
            return true;
        const auto reach = double(static_cast<float>(scaleToImageWidth(*this, task, amount)));
        // The offsets are the worker's sequence in memory order, the x of every pixel and then the y, each
        // row drawn where it falls in it; the worker's sequence goes on after all of them.
        cimg_uint64& generator = spreadGenerator();
        const uint64_t start = generator;
        const int width = frame.width();
        const uint64_t plane = uint64_t(width) * uint64_t(frame.height());
        generator = JumpableRandom::ahead(start, 2 * plane);
        return warpPictureByOffsets(frame, [&](int y, float* dx, float* dy) {
            drawUniform(start, uint64_t(y) * uint64_t(width), -reach, reach, dx, width);
            drawUniform(start, plane + uint64_t(y) * uint64_t(width), -reach, reach, dy, width);
        });
    });
}

} // namespace NImage
