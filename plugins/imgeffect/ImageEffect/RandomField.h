#pragma once

// Noise that bands draw on their own and that still is the one sequence its seed stands for. The toolkit's
// generator is a linear congruential step on 64 bits, s → s·a + c: n steps of it are again an affine map,
// found in O(log n) by squaring, so the value of draw i is a function of the starting state and i alone. A
// band jumps to its first draw and runs from there, and a field drawn band by band holds, at any band and
// thread count, what one serial draw in memory order gives.

#include "ImageEffect/FramePlanes.h"

#include <cstdint>

namespace NImage {

class EffectFrame;

// The toolkit's generator (its rand with a state of the caller's), with a jump ahead.
class JumpableRandom
{
public:
    explicit JumpableRandom(uint64_t state) : m_state(state) {}

    // The state n draws after state, as n calls of next would leave it.
    static uint64_t ahead(uint64_t state, uint64_t n);

    // The next 32 bits.
    unsigned next()
    {
        m_state = m_state * Multiplier + Increment;
        return static_cast<unsigned>(m_state);
    }
    // A value of low … high, computed as the toolkit computes it, to the last bit.
    double uniform(double low, double high)
    {
        const double value = next() / double(~0U);
        return low + (high - low) * value;
    }

private:
    static constexpr uint64_t Multiplier = 1103515245u;
    static constexpr uint64_t Increment = 12345u;

    uint64_t m_state;
};

// The state a seed of an effect starts the generator at.
inline uint64_t seedState(int seed)
{
    return static_cast<uint64_t>(static_cast<uint32_t>(seed));
}

// The n values of low … high that the sequence from state draws as its draws first … first + n − 1 (the first
// draw being draw 0), each multiplied by scale before it is kept as a float.
void drawUniform(uint64_t state, uint64_t first, double low, double high, float* values, int n,
                 double scale = 1.0);

// Every sample of the planes a value of low … high, drawn in memory order from state: plane 0 row by row,
// then plane 1 and so on, so that sample x of row y of plane c is draw (c·height + y)·width + x. In bands of
// rows on the frame's pool, each multiplied by scale as drawUniform does; false when the frame was
// interrupted. The planes may have any sides.
bool fillUniform(EffectFrame& frame, const FramePlanes& planes, double low, double high, uint64_t state,
                 double scale = 1.0);

} // namespace NImage
