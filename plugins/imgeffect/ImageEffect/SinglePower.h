#pragma once

// A power function for the row loops of point stages: the library's powf is a call per sample that keeps a
// loop scalar, while this is plain single-precision arithmetic and integer bit work (SSE2 has all of it),
// which the compiler vectorises inside a loop and which gives the same bits in both forms of
// Core/WideVectors.h.

#include "Core/WideVectors.h"
#include "ImageEffect/LaneSelect.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace NImage {

// base raised to exponent, for a base of 0 or more (or no number) and a finite exponent above 0: 2 to the
// exponent times the base's logarithm to base 2, each by a series. Within 4e-6 of the exact power relative
// to a result of 1e-6 ... 1e6 (the rounding of the logarithm, scaled by the exponent), and within 3e-7
// absolutely of a result up to 1 (a value of 0 ... 1 raised to any such exponent). A base of 0 gives 0, no
// number stays no number, an infinite base gives infinity; a result below 2^-126 is 0, one above 2^127
// infinite.
ZAVREK_WIDE_INLINE float singlePower(float base, float exponent)
{
    constexpr float Smallest = 1.17549435e-38f; // 2^-126, the smallest normal float
    constexpr float Largest = std::numeric_limits<float>::max();
    constexpr float Infinity = std::numeric_limits<float>::infinity();
    // A subnormal base is brought into the normal range first, so that its exponent bits count.
    const bool subnormal = base < Smallest;
    const float normal = laneSelect(subnormal, base * 16777216.0f, base);
    int32_t bits = 0;
    std::memcpy(&bits, &normal, sizeof bits);
    // The base as 2^k times a mantissa within sqrt(1/2) ... sqrt(2), where the series below converges
    // fastest; the subtraction of sqrt(1/2)'s bits makes the split in one shift.
    constexpr int32_t HalfRoot = 0x3f3504f3;
    // In unsigned arithmetic, where a negative zero's bits cannot overflow (its lanes are then set apart).
    const int32_t k =
        static_cast<int32_t>(static_cast<uint32_t>(bits) - static_cast<uint32_t>(HalfRoot)) >> 23;
    const auto mantissaBits =
        static_cast<int32_t>(static_cast<uint32_t>(bits) - (static_cast<uint32_t>(k) << 23));
    float mantissa = 0.0f;
    std::memcpy(&mantissa, &mantissaBits, sizeof mantissa);
    // log2(m) = 2 / ln 2 · atanh(t) with t = (m − 1) / (m + 1), |t| ≤ 0.172: five terms leave 1e-8.
    const float t = (mantissa - 1.0f) / (mantissa + 1.0f);
    const float t2 = t * t;
    const float t4 = t2 * t2;
    const float series =
        ((1.0f / 3.0f) + (1.0f / 5.0f) * t2) * t2 + ((1.0f / 7.0f) + (1.0f / 9.0f) * t2) * t4 * t2;
    const float log2Mantissa = (t + t * series) * 2.88539008f;
    const int32_t whole = k - (-static_cast<int32_t>(subnormal) & 24);
    const float log2Base = static_cast<float>(whole) + log2Mantissa;
    const float product = exponent * log2Base;
    const bool under = product < -126.0f;
    const bool over = product > 127.0f;
    const float y = laneSelect(under, -126.0f, laneSelect(over, 127.0f, product));
    // 2^y = 2^n · 2^f with n the nearest integer, which the float addition of 1.5 · 2^23 rounds to and
    // leaves in the sum's low bits, and |f| ≤ 1/2; 2^f by its Taylor series in f · ln 2 to the sixth power
    // (1.2e-7), in Estrin's order, whose short chains of dependent steps let a loop overlap its samples.
    constexpr float Rounder = 12582912.0f;
    constexpr int32_t RounderBits = 0x4b400000;
    const float shifted = y + Rounder;
    const float f = y - (shifted - Rounder);
    int32_t shiftedBits = 0;
    std::memcpy(&shiftedBits, &shifted, sizeof shiftedBits);
    const int32_t scaleBits = (shiftedBits - RounderBits + 127) << 23;
    float scale = 0.0f;
    std::memcpy(&scale, &scaleBits, sizeof scale);
    const float f2 = f * f;
    const float low = 6.93147181e-1f * f + 1.0f;
    const float middle = 5.55041087e-2f * f + 2.40226507e-1f;
    const float high = (1.33335581e-3f * f + 9.61812911e-3f) + 1.54035304e-4f * f2;
    const float p = low + f2 * (middle + f2 * high);
    float result = laneSelect(under, 0.0f, laneSelect(over, Infinity, p * scale));
    result = laneSelect(base > Largest, base, result);
    result = laneSelect(base == 0.0f, 0.0f, result);
    return laneSelect(base != base, base, result);
}

} // namespace NImage
