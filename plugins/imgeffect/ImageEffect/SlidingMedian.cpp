#include "ImageEffect/SlidingMedian.h"

#include <algorithm>
#include <cstring>

namespace NImage {

std::uint32_t orderKeyOf(float value)
{
    std::uint32_t bits = 0;
    std::memcpy(&bits, &value, sizeof bits);
    return bits & 0x80000000u ? ~bits : bits | 0x80000000u;
}

float valueOfOrderKey(std::uint32_t key)
{
    const std::uint32_t bits = key & 0x80000000u ? key & 0x7fffffffu : ~key;
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

SlidingMedian::SlidingMedian(int side)
    : m_side(std::max(1, side)), m_before(std::max(1, side) - std::max(1, side) / 2 - 1),
      m_after(std::max(1, side) / 2)
{
}

namespace {

// A fraction of a millisecond of merging between two questions whether to stop.
constexpr std::size_t KeysBetweenPolls = std::size_t(1) << 18;

void sortShort(std::uint32_t* begin, std::uint32_t* end)
{
    if (end - begin > 16) {
        std::sort(begin, end);
        return;
    }
    for (std::uint32_t* next = begin + 1; next < end; ++next) {
        const std::uint32_t key = *next;
        std::uint32_t* place = next;
        for (; place > begin && place[-1] > key; --place)
            *place = place[-1];
        *place = key;
    }
}

// The sorted keys without those of drop (a sorted part of them, dropped long, none when 0) and with those of
// add (sorted, added long), into target; the count written. One pass, choosing by conditional moves rather
// than branches, which the values' order would make unpredictable.
std::size_t replaced(const std::uint32_t* keys, std::size_t count, const std::uint32_t* drop,
                     std::size_t dropped, const std::uint32_t* add, std::size_t added, std::uint32_t* target)
{
    std::size_t i = 0;
    std::size_t d = 0;
    std::size_t j = 0;
    std::size_t k = 0;
    while (i < count) {
        const std::uint32_t key = keys[i];
        const std::uint32_t entering = add[j < added ? j : 0];
        const bool takeAdded = j < added && entering < key;
        const bool leaves = !takeAdded && d < dropped && drop[d < dropped ? d : 0] == key;
        target[k] = takeAdded ? entering : key;
        k += leaves ? 0 : 1;
        j += takeAdded ? 1 : 0;
        i += takeAdded ? 0 : 1;
        d += leaves ? 1 : 0;
    }
    for (; j < added; ++j)
        target[k++] = add[j];
    return k;
}

} // namespace

bool SlidingMedian::slide(int width, int rows, float* out, const std::function<bool()>& stopped)
{
    const std::size_t column = static_cast<std::size_t>(rows);
    std::uint32_t* const columns = m_columns.data();
    // Each column is sorted as it enters the window, so that the sorting too is work between two polls.
    const auto entered = [&](int x) {
        std::uint32_t* const keys = columns + std::size_t(x) * column;
        sortShort(keys, keys + column);
        return keys;
    };
    if (stopped && stopped())
        return false;
    // A pass writes every key it reads before it knows whether the key stays: one place beyond the fullest
    // window.
    const std::size_t most = column * std::size_t(m_side) + 1;
    m_window.resize(most);
    m_merged.resize(most);
    std::uint32_t* window = m_window.data();
    std::uint32_t* spare = m_merged.data();
    std::size_t count = 0;
    const int firstRight = std::min(width - 1, m_after);
    for (int x = 0; x <= firstRight; ++x) {
        count = replaced(window, count, nullptr, 0, entered(x), column, spare);
        std::swap(window, spare);
    }
    std::size_t sincePoll = 0;
    for (int x = 0; x < width; ++x) {
        sincePoll += count + column;
        if (sincePoll >= KeysBetweenPolls && stopped) {
            sincePoll = 0;
            if (stopped())
                return false;
        }
        const std::size_t middle = count / 2;
        float value = valueOfOrderKey(window[middle]);
        if (count % 2 == 0)
            value = (value + valueOfOrderKey(window[middle - 1])) / 2;
        out[x] = value;
        if (x + 1 == width)
            break;
        // The column that leaves and the one that enters, both sorted.
        const int leaving = x - m_before;
        const int entering = x + 1 + m_after;
        count = replaced(window, count, leaving >= 0 ? columns + std::size_t(leaving) * column : columns,
                         leaving >= 0 ? column : 0, entering < width ? entered(entering) : columns,
                         entering < width ? column : 0, spare);
        std::swap(window, spare);
    }
    return true;
}

} // namespace NImage
