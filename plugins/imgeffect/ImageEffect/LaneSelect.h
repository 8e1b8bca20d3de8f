#pragma once

// A select for the row loops that the compiler vectorises. gcc keeps floating-point exceptions in mind by
// default, and so moves arithmetic that only one arm of a conditional uses into a branch of its own, which
// it then may not turn back into a select: the loop stays scalar ("control flow in loop"). A select through
// bit masks uses both arms, which are computed in every lane, and becomes a compare, and, and-not and or.

#include "Core/WideVectors.h"

#include <cstdint>
#include <cstring>

namespace NImage {

// yes where the condition holds, no where it does not, to the bit.
ZAVREK_WIDE_INLINE float laneSelect(bool condition, float yes, float no)
{
    uint32_t yesBits = 0;
    uint32_t noBits = 0;
    std::memcpy(&yesBits, &yes, sizeof yesBits);
    std::memcpy(&noBits, &no, sizeof noBits);
    const uint32_t mask = 0u - static_cast<uint32_t>(condition);
    const uint32_t bits = (yesBits & mask) | (noBits & ~mask);
    float result = 0.0f;
    std::memcpy(&result, &bits, sizeof result);
    return result;
}

} // namespace NImage
