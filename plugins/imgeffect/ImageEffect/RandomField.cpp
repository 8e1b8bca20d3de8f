#include "ImageEffect/RandomField.h"

#include "ImageEffect/EffectFrame.h"

#include <algorithm>

namespace NImage {

uint64_t JumpableRandom::ahead(uint64_t state, uint64_t n)
{
    // s → s·a + c applied n times is s → s·A + C; (a, c) is squared for each bit of n, and composed into the
    // result where the bit is set. All of it modulo 2^64, as the step itself.
    uint64_t a = Multiplier;
    uint64_t c = Increment;
    uint64_t totalA = 1;
    uint64_t totalC = 0;
    for (; n > 0; n >>= 1) {
        if (n & 1u) {
            totalA *= a;
            totalC = totalC * a + c;
        }
        c = c * (a + 1);
        a *= a;
    }
    return state * totalA + totalC;
}

void drawUniform(uint64_t state, uint64_t first, double low, double high, float* values, int n, double scale)
{
    JumpableRandom random(JumpableRandom::ahead(state, first));
    for (int i = 0; i < n; ++i)
        values[i] = static_cast<float>(scale * random.uniform(low, high));
}

bool fillUniform(EffectFrame& frame, const FramePlanes& planes, double low, double high, uint64_t state,
                 double scale)
{
    if (planes.empty())
        return true;
    const auto width = static_cast<uint64_t>(planes.width());
    const auto height = static_cast<uint64_t>(planes.height());
    return frame.runBands(planes.height(), frame.bandRows(),
                          [&](int first, int last, EffectFrame::BandPoll&) {
                              for (int c = 0; c < planes.count(); ++c)
                                  for (int y = first; y < last; ++y)
                                      drawUniform(state, (uint64_t(c) * height + uint64_t(y)) * width, low,
                                                  high, planes.row(c, y), planes.width(), scale);
                          });
}

} // namespace NImage
