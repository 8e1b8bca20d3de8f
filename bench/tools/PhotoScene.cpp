#include "tools/PhotoScene.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <thread>
#include <vector>

namespace ZavrekBench {

namespace {

using NMedia::ToolkitImage;

constexpr float kSceneWidth = 480.0f;

// A repeatable texture value in -1 .. 1 for a pixel.
float texture(int x, int y, unsigned salt)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xffff) / 32767.5f - 1.0f;
}

float smoothStep(float edge0, float edge1, float v)
{
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

void mix(float* rgb, const float* colour, float weight)
{
    for (int c = 0; c < 3; ++c)
        rgb[c] = rgb[c] * (1.0f - weight) + colour[c] * weight;
}

// The colour of the scene at (u, v) in frame units; (x, y) is the pixel, whose own texture the grass and
// the wood take, so that a large picture is textured at its own pixels.
void sceneColour(float u, float v, int x, int y, float* rgb)
{
    // Sky: deep blue overhead to a pale horizon.
    const float up = v / 190.0f;
    const float top[3] = {40, 90, 180};
    const float horizon[3] = {205, 222, 240};
    for (int c = 0; c < 3; ++c)
        rgb[c] = top[c] + (horizon[c] - top[c]) * std::min(1.0f, up);
    // Clouds: soft white blobs.
    const float cloud =
        std::exp(-(std::pow((u - 120.0f) / 70.0f, 2.0f) + std::pow((v - 60.0f) / 18.0f, 2.0f))) +
        std::exp(-(std::pow((u - 190.0f) / 50.0f, 2.0f) + std::pow((v - 48.0f) / 14.0f, 2.0f)));
    const float white[3] = {250, 250, 252};
    mix(rgb, white, std::min(1.0f, cloud) * 0.85f);
    // The sun with a halo.
    const float sunDistance = std::hypot(u - 390.0f, v - 70.0f);
    const float sun[3] = {255, 244, 190};
    mix(rgb, sun, std::max(smoothStep(30.0f, 26.0f, sunDistance), 0.35f * std::exp(-sunDistance / 30.0f)));
    // Grass hills with a wavy horizon, darker towards the front, with texture.
    const float ridge = 185.0f + 18.0f * std::sin(u / 55.0f) + 9.0f * std::sin(u / 17.0f + 1.0f);
    // The share of the pixel below the ridge, so that the horizon is smooth.
    const float cover = std::clamp(v - ridge + 0.5f, 0.0f, 1.0f);
    if (cover > 0.0f) {
        const float depth = std::clamp((v - ridge) / 140.0f, 0.0f, 1.0f);
        const float rough = 18.0f * texture(x, y, 1) + 10.0f * texture(x / 3, y / 3, 2);
        const float grass[3] = {51.0f + 20.0f * (1.0f - depth) + 0.6f * rough, 161.0f - 50.0f * depth + rough,
                                71.0f - 30.0f * depth + 0.6f * rough};
        mix(rgb, grass, cover);
    }
    // Fence posts on the left.
    if (v > 200.0f && v < 262.0f && u < 110.0f && std::fmod(u, 22.0f) < 5.0f) {
        const float wood[3] = {110, 78, 48};
        const float grain = 12.0f * texture(x, int(v) / 4, 3);
        for (int c = 0; c < 3; ++c)
            rgb[c] = wood[c] + grain;
    }
    // A shaded red ball.
    const float bx = u - 170.0f;
    const float by = v - 240.0f;
    const float ball = std::hypot(bx, by);
    if (ball < 42.0f) {
        const float light = std::clamp(1.0f - std::hypot(bx + 14.0f, by + 16.0f) / 60.0f, 0.0f, 1.0f);
        const float red[3] = {120.0f + 135.0f * light, 20.0f + 90.0f * light * light,
                              25.0f + 80.0f * light * light};
        mix(rgb, red, smoothStep(42.0f, 40.5f, ball));
    }
    // A blue box with a lit face and a dark side.
    if (u >= 270.0f && u < 350.0f && v >= 200.0f && v < 285.0f) {
        const float face[3] = {40.0f + 0.4f * (v - 200.0f), 70.0f + 0.5f * (v - 200.0f),
                               190.0f - 0.6f * (u - 270.0f)};
        for (int c = 0; c < 3; ++c)
            rgb[c] = face[c];
    } else if (u >= 350.0f && u < 372.0f && v >= 190.0f + std::floor((372.0f - u) / 2.0f) &&
               v < 285.0f - std::floor((u - 350.0f) / 3.0f)) {
        const float side[3] = {25, 40, 120};
        for (int c = 0; c < 3; ++c)
            rgb[c] = side[c];
    }
    // A fine black and white checker at the bottom right: small detail and hard edges.
    if (u >= 400.0f && u < 464.0f && v >= 248.0f && v < 312.0f) {
        const float value = ((int(u - 400.0f) / 8 + int(v - 248.0f) / 8) % 2) ? 235.0f : 20.0f;
        rgb[0] = rgb[1] = rgb[2] = value;
    }
}

} // namespace

ToolkitImage photoScene(int width, int height, int channels, float grain)
{
    ToolkitImage pixels(static_cast<unsigned>(width), static_cast<unsigned>(height), 1,
                        static_cast<unsigned>(channels), 255.0f);
    // One frame unit is this many pixels; 1 on the frame itself, where the scene is drawn pixel for pixel.
    const float unit = kSceneWidth / float(width);
    const auto rows = [&](int first, int last) {
        for (int y = first; y < last; ++y)
            for (int x = 0; x < width; ++x) {
                float rgb[3];
                sceneColour(float(x) * unit, float(y) * unit, x, y, rgb);
                if (grain != 0.0f)
                    for (int c = 0; c < 3; ++c)
                        rgb[c] += grain * texture(x, y, 7 + unsigned(c));
                for (int c = 0; c < 3; ++c)
                    pixels(x, y, 0, c) = std::clamp(rgb[c], 0.0f, 255.0f);
            }
    };
    const int bands = int(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    std::vector<std::thread> workers;
    for (int band = 0; band < bands; ++band)
        workers.emplace_back(rows, height * band / bands, height * (band + 1) / bands);
    for (auto& worker : workers)
        worker.join();
    return pixels;
}

} // namespace ZavrekBench
