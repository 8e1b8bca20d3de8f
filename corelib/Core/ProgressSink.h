#pragma once

#include <cstdint>
#include <limits>

namespace NCore {

// What the lower layers (the file readers and writers) need of a progress indicator. The indicator itself,
// with its monitors, belongs to the tasks above them and implements this.
class IProgressSink
{
public:
    virtual ~IProgressSink() = default;
    virtual bool initializeProgress(int32_t minimum, int32_t maximum, int32_t value) = 0;
    // Answers the new value.
    virtual int32_t incrementValue(int32_t amount) = 0;
    // Answers the maximum.
    virtual int32_t setCompleted() = 0;

    // Sizes and counts beyond the 32-bit range are shown as the largest value rather than wrapping round.
    static int32_t clampToRange(uint64_t amount)
    {
        const auto largest = static_cast<uint64_t>(std::numeric_limits<int32_t>::max());
        return static_cast<int32_t>(amount < largest ? amount : largest);
    }
};

} // namespace NCore
