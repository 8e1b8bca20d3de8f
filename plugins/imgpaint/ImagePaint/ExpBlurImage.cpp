/*
 * Each line is seeded from its first pixel, then swept forward and back with one running state.
 * Every sweep reads what the one before wrote, so columns soften the rows' result. No second
 * buffer is needed.
 */
#include "ImagePaint/ExpBlurImage.h"

#include <cmath>
#include <cstdint>

namespace NImage {

namespace {

// One step of the filter for the four channels of a pixel; the state holds each channel times 128.
inline void blurStep(uint8_t* pixel, int32_t* state, int32_t alpha)
{
    for (int c = 0; c < 4; ++c) {
        // At most 32640 * 65536, which still fits int32_t. From state 0, pixel 255 and alpha 32768
        // give 16320, written as 127.
        state[c] += (((static_cast<int32_t>(pixel[c]) << 7) - state[c]) * alpha) >> 16;
        pixel[c] = static_cast<uint8_t>(state[c] >> 7);
    }
}

inline void startState(const uint8_t* pixel, int32_t* state)
{
    for (int c = 0; c < 4; ++c)
        state[c] = static_cast<int32_t>(pixel[c]) << 7;
}

} // namespace

void expBlurImage(QImage& image, float radius)
{
    // Negated so that a NaN radius returns too.
    if (!(radius >= 1.0f) || image.isNull() || image.depth() != 32)
        return;
    // Since exp(-2.3) is about 0.1, a tenth of the old state remains after radius + 1 pixels.
    const auto alpha = static_cast<int32_t>((1.0f - std::exp(-2.3f / (radius + 1.0f))) * 65536.0f);
    const int width = image.width();
    const int height = image.height();
    const qsizetype stride = image.bytesPerLine();
    uint8_t* bits = image.bits();
    int32_t state[4];
    for (int y = 0; y < height; ++y) {
        uint8_t* row = bits + y * stride;
        startState(row, state);
        for (int x = 1; x < width; ++x)
            blurStep(row + 4 * x, state, alpha);
        // The state already holds the last pixel, so the way back starts one before it.
        for (int x = width - 2; x >= 0; --x)
            blurStep(row + 4 * x, state, alpha);
    }
    for (int x = 0; x < width; ++x) {
        uint8_t* column = bits + 4 * x;
        startState(column, state);
        for (int y = 1; y < height; ++y)
            blurStep(column + y * stride, state, alpha);
        for (int y = height - 2; y >= 0; --y)
            blurStep(column + y * stride, state, alpha);
    }
}

} // namespace NImage
