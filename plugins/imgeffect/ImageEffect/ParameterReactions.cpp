/*
 * Gives effects a new seed when their button parameter changes. randomizeSeed lets acceptsChange
 * judge the change and extract the operation context, draws a number with generateSeed, has
 * differentSeed move it off the current value and stores it while the operation's notifications
 * are off.
 */
#include "ImageEffect/ParameterReactions.h"

#include "Reflection/MContext.h"
#include "Reflection/MType.h"

#include <chrono>
#include <limits>

#include <unistd.h>

namespace NImage {

int32_t generateSeed()
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
    constexpr int64_t millisecondsPerDay = 24LL * 60 * 60 * 1000;
    // The remainder stays below 86,400,000, which leaves ample room in 32 bits for the process id:
    // at 01:00 UTC, process 1234 gets 3,600,000 + 1,234 = 3,601,234.
    const int64_t ofDay = sinceEpoch % millisecondsPerDay;
    return static_cast<int32_t>(ofDay + static_cast<int64_t>(getpid()));
}

bool acceptsChange(const NProcess::MRunnable::ParameterShared& parameter,
                   const NProcess::MRunnable::ContextShared& change,
                   NProcess::OperationContextShared& context)
{
    // Cleared before the tests, so a refused change does not leave the caller's earlier context
    // behind.
    context = nullptr;
    if (change) {
        const auto type = change->getType();
        if (!type || !type->is(NProcess::MOperationContext::Class()))
            return false;
        context = NProcess::MOperationContext::Cast(change);
        if (!context)
            return false;
    }
    return parameter && parameter->getRunnable();
}

namespace {

// A draw in the same millisecond as the seed in use would change nothing: the next value is taken, within
// the parameter's range.
int32_t differentSeed(int32_t drawn, int32_t current, const NProcess::MIntegerParameter& seed)
{
    if (drawn != current)
        return drawn;
    const int32_t maximum = seed.getMaximumValue();
    // In a range of 0 to 100, a draw of 40 equal to the current seed gives 41, and a draw of 100
    // wraps to 0.
    return drawn < maximum ? drawn + 1 : seed.getMinimumValue();
}

} // namespace

bool randomizeSeed(NProcess::MOperation& operation, const NProcess::MRunnable::ParameterShared& parameter,
                   const NProcess::MRunnable::ContextShared& change,
                   const std::shared_ptr<NProcess::MButtonParameter>& randomize,
                   const std::shared_ptr<NProcess::MIntegerParameter>& seed, bool resetButton)
{
    NProcess::OperationContextShared context;
    if (!acceptsChange(parameter, change, context))
        return false;
    if (!randomize || parameter != randomize)
        return true;
    // Both switches are off before the first setValue, so that storing the seed and resetting the
    // button are not announced as further changes. Both are set to true at the end, whatever they
    // held before.
    operation.setAcceptNotifications(false);
    operation.setNotifyAll(false);
    if (seed)
        seed->setValue(differentSeed(generateSeed(), seed->getValue(context), *seed), context);
    if (resetButton)
        randomize->setValue(false, nullptr);
    operation.setNotifyAll(true);
    operation.setAcceptNotifications(true);
    return true;
}

} // namespace NImage
