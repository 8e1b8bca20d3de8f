// The point effects that run as vector loops (HSL, Vibrance, Auto Levels) give the pictures of the same
// steps on the whole picture through the toolkit, written out here as the references, to 1e-4 of the range:
// on colours at the edges (0 and 255, beyond them, no number, infinities, greys whose hue is undefined,
// colours a float step from a sextant's end or from black and white) and on many random ones, in rows whose
// lengths are no multiple of a vector's width, and the same to the bit at 1, 2 and 8 threads in bands of
// other heights. The per-pixel HSL conversions are held against the toolkit's to the bit, the power function
// against the exact power.

#include "EffectSettings.h"
#include "EffectTestSupport.h"
#include "GoldenPictures.h"

#include "Core/BandSchedule.h"
#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/PointStages.h"
#include "ImageEffect/SinglePower.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

using namespace EffectTest;

namespace {

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Infinity = std::numeric_limits<float>::infinity();
// 1e-4 of the range 0 ... 255.
constexpr double Tolerance = 0.0255;

struct Colour
{
    float r, g, b;
};

// Colours where a branch of the conversions turns: black, white and greys (no hue), the primaries and
// secondaries (a sextant's ends), values beyond 0 ... 255 and far beyond, no number in each channel and in
// all, infinities, a subnormal, and colours a float step from grey, black or white.
const Colour kEdges[] = {
    {0, 0, 0},
    {255, 255, 255},
    {128, 128, 128},
    {255, 0, 0},
    {255, 255, 0},
    {0, 255, 0},
    {0, 255, 255},
    {0, 0, 255},
    {255, 0, 255},
    {255, 128, 0},
    {-40, 300, 128},
    {1e6f, -1e6f, 0},
    {NaN, 10, 20},
    {10, NaN, 20},
    {10, 20, NaN},
    {NaN, NaN, NaN},
    {Infinity, 0, 0},
    {-Infinity, 5, 5},
    {1e-40f, 0, 0},
    {0, 1e-6f, 0},
    {254.99998f, 255, 255},
    {100, 100, 100.00001f},
    {200, 100, 100.0001f},
    {200, 100.0001f, 100},
    {128, 0.5f, 254.5f},
    {3, 2, 1},
    {-0.0f, 0, 255},
};

// The edge colours, then random ones over -20 ... 275, width samples a row.
ToolkitImage colours(int width, int height, unsigned seed)
{
    std::mt19937 generator(seed);
    std::uniform_real_distribution<float> value(-20.0f, 275.0f);
    ToolkitImage image(width, height, 1, 3);
    const int edges = int(sizeof kEdges / sizeof kEdges[0]);
    for (int n = 0; n < width * height; ++n) {
        const Colour c = n < edges ? kEdges[n] : Colour{value(generator), value(generator), value(generator)};
        image(n % width, n / width, 0, 0) = c.r;
        image(n % width, n / width, 0, 1) = c.g;
        image(n % width, n / width, 0, 2) = c.b;
    }
    return image;
}

// The first sample further than the tolerance from the reference (no number matching only no number), as
// text; empty when there is none.
std::string farFrom(const ToolkitImage& result, const ToolkitImage& reference)
{
    if (!result.is_sameXYZC(reference))
        return "different sides";
    cimg_forXYZC(result, x, y, z, c)
    {
        const float got = result(x, y, z, c);
        const float want = reference(x, y, z, c);
        const bool same =
            got == want || (std::isnan(got) && std::isnan(want)) || std::fabs(got - want) <= Tolerance;
        if (!same)
            return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(c) + ": " +
                   std::to_string(got) + " against " + std::to_string(want);
    }
    return std::string();
}

// The effect's result, after checking that 1, 2 and 8 threads in bands of other heights give it to the bit.
ToolkitImage runAtEveryThreadCount(const char* type, const ToolkitImage& pixels,
                                   const std::function<void(const NProcess::MOperation::Shared&)>& setUp)
{
    std::vector<ToolkitImage> results;
    for (int threads : {1, 2, 8}) {
        const NCore::BandSchedule::Override schedule(goldenSchedule(threads));
        const auto run = runWith(type, pixels, setUp);
        EXPECT_TRUE(run.result) << threads;
        results.push_back(run.pixels);
    }
    for (const auto& other : results) {
        EXPECT_TRUE(other.is_sameXYZC(results.front()));
        if (other.is_sameXYZC(results.front())) {
            EXPECT_TRUE(sameSamples(other.data(), results.front().data(), other.size()));
        }
    }
    return results.front();
}

// The same effects as steps on the whole picture through the toolkit: the references.
void scaleAndCut(ToolkitImage& hsl, int channel, double change)
{
    if (NImage::aboutEqual(1.0 + change, 1.0))
        return;
    cimg_forXY(hsl, x, y)
    {
        float& value = hsl(x, y, 0, channel);
        value = static_cast<float>(double(value) * (1.0 + change));
    }
    hsl.get_shared_channel(channel).cut(0.0f, 1.0f);
}

ToolkitImage hslThroughToolkit(ToolkitImage rgb, double hue, double saturation, double lightness)
{
    NImage::toHSL(rgb);
    if (!NImage::aboutEqual(hue, 0.0))
        cimg_forXY(rgb, x, y) rgb(x, y, 0, 0) = static_cast<float>(double(rgb(x, y, 0, 0)) + hue);
    scaleAndCut(rgb, 1, saturation);
    scaleAndCut(rgb, 2, lightness);
    NImage::fromHSL(rgb);
    return rgb;
}

ToolkitImage vibranceThroughToolkit(ToolkitImage rgb, double amount)
{
    const auto exponent = static_cast<float>(amount < 0.0 ? 1.0 - 0.25 * amount : 1.0 - 0.5 * amount);
    NImage::toHSL(rgb);
    cimg_forXY(rgb, x, y)
    {
        float& saturation = rgb(x, y, 0, 1);
        const float weight = std::pow((saturation + rgb(x, y, 0, 2)) * 0.5f, exponent);
        saturation = static_cast<float>((amount + 1.0) * double(saturation) * double(weight) +
                                        double((1.0f - weight) * saturation));
    }
    NImage::fromHSL(rgb);
    return rgb;
}

float stretched(float v, const NImage::Range& from, const NImage::Range& to)
{
    const float span = from.high - from.low;
    return span > 0.0f ? (v - from.low) / span * (to.high - to.low) + to.low : to.low;
}

bool neutral(const NImage::Range& from, const NImage::Range& to)
{
    return from.empty() || to.empty() || (from.low == to.low && from.high == to.high);
}

ToolkitImage autoLevelsThroughToolkit(ToolkitImage rgb, double midRange)
{
    NImage::Range colour;
    NImage::Range ycbcr;
    double total = 0.0;
    cimg_forY(rgb, y)
    {
        double row = 0.0;
        cimg_forX(rgb, x)
        {
            const float r = rgb(x, y, 0, 0), g = rgb(x, y, 0, 1), b = rgb(x, y, 0, 2);
            colour.add(r);
            colour.add(g);
            colour.add(b);
            ycbcr.add(NImage::lumaOf(r, g, b));
            ycbcr.add(NImage::toolkitBlueChromaOf(r, g, b));
            ycbcr.add(NImage::toolkitRedChromaOf(r, g, b));
            row += double(NImage::lumaOf(r, g, b));
        }
        total += row;
    }
    const auto meanLuma = static_cast<float>(total / (double(rgb.width()) * double(rgb.height())));
    float gamma = static_cast<float>(std::log(double(meanLuma) / 255.0) /
                                     std::log(std::min(0.99, std::max(0.01, midRange))));
    if (!std::isfinite(gamma) || !(gamma > 0.0f))
        gamma = 1.0f;
    const NImage::Range unit = NImage::spanning(0.0f, 1.0f);
    const bool ownRange = NImage::aboutZero(double(ycbcr.low)) && NImage::aboutZero(double(ycbcr.high));
    const NImage::Range target = ownRange ? colour : ycbcr;
    cimg_for(rgb, value, float)
    {
        float v = *value;
        if (!neutral(colour, unit))
            v = stretched(v, colour, unit);
        v = std::pow(v, 1.0f / gamma);
        if (!neutral(unit, target))
            v = stretched(v, unit, target);
        *value = v;
    }
    return rgb;
}

// Widths about the vector widths (4 and 8 floats) and a longer row; the edge colours fill the first rows.
const int kWidths[] = {1, 3, 7, 8, 9, 17, 37};

} // namespace

TEST(PointEffects, HueSaturationLightnessIsTheToolkitsRoundTripWithTheChange)
{
    const struct
    {
        double hue, saturation, lightness;
    } settings[] = {{60, 0.4, -0.2}, {-120, -0.8, 0.5}, {180, 1, 1},  {-180, -1, -1},
                    {33.3, 0, 0},    {0, 0.5, 0},       {0, 0, -0.7}, {0.0015, 0.0011, -0.0015}};
    for (const int width : kWidths) {
        const ToolkitImage pixels = colours(width, 40 / width + 2, unsigned(width));
        for (const auto& s : settings) {
            SCOPED_TRACE(std::to_string(width) + " wide, " + std::to_string(s.hue) + " " +
                         std::to_string(s.saturation) + " " + std::to_string(s.lightness));
            const auto result =
                runAtEveryThreadCount("OImageHSL", pixels, [&](const NProcess::MOperation::Shared& e) {
                    setReal(e, "Hue", s.hue);
                    setReal(e, "Saturation", s.saturation);
                    setReal(e, "Lightness", s.lightness);
                });
            // The change is taken in double as before, so nothing rounds otherwise.
            const auto before = hslThroughToolkit(pixels, s.hue, s.saturation, s.lightness);
            EXPECT_TRUE(sameSamples(result.data(), before.data(), before.size())) << farFrom(result, before);
        }
    }
}

TEST(PointEffects, VibranceIsTheToolkitsRoundTripWithTheWeightedSaturation)
{
    for (const int width : kWidths) {
        const ToolkitImage pixels = colours(width, 40 / width + 2, unsigned(100 + width));
        for (const double amount : {-1.0, -0.5, 0.0015, 0.7, 1.0}) {
            SCOPED_TRACE(std::to_string(width) + " wide, amount " + std::to_string(amount));
            const auto result =
                runAtEveryThreadCount("OImageVibrance", pixels, [&](const NProcess::MOperation::Shared& e) {
                    setReal(e, "Amount", amount);
                });
            EXPECT_EQ(farFrom(result, vibranceThroughToolkit(pixels, amount)), "");
        }
    }
}

TEST(PointEffects, AutoLevelsIsTheWholePicturesStretchAndGamma)
{
    std::vector<std::pair<std::string, ToolkitImage>> pictures;
    for (const int width : kWidths)
        pictures.emplace_back(std::to_string(width) + " wide with the edges",
                              colours(width, 40 / width + 2, 7u));
    // Within 0 ... 255, where the luma sums are exact; and a dark one, whose gamma is far from 1.
    pictures.emplace_back("photo-like", goldenPicture(GoldenPicture::Rgb));
    pictures.emplace_back(
        "dark", picture(29, 11, 3, [](int x, int y, int c) { return float((x * 7 + y * 3 + c) % 40); }));
    // A picture of one value has no range to stretch: everything goes to the low end of the target.
    for (const float value : {0.0f, 77.0f, 255.0f, -5.0f, 1e-40f})
        pictures.emplace_back("all " + std::to_string(value), flat(13, 5, 3, value));
    pictures.emplace_back("no number", flat(9, 3, 3, NaN));
    // Zeros of both signs where the range starts at 0: the stretched values raised include -0.
    pictures.emplace_back("signed zeros", picture(11, 3, 3, [](int x, int y, int c) {
                              return (x + y + c) % 3 == 0 ? -0.0f : ((x + y + c) % 3 == 1 ? 0.0f : 200.0f);
                          }));
    for (const auto& [name, pixels] : pictures)
        for (const double midRange : {0.0, 0.25, 0.5, 0.99, 1.0}) {
            SCOPED_TRACE(name + ", mid range " + std::to_string(midRange));
            const auto result =
                runAtEveryThreadCount("OImageAutoLevels", pixels, [&](const NProcess::MOperation::Shared& e) {
                    setReal(e, "MidRange", midRange);
                });
            EXPECT_EQ(farFrom(result, autoLevelsThroughToolkit(pixels, midRange)), "");
        }
}

// Both ways are the toolkit's to the bit, about the sextants' ends and for hues of many turns too.
TEST(PointEffects, ThePixelConversionsAreTheToolkits)
{
    const ToolkitImage rgb = colours(64, 64, 11u);
    ToolkitImage hsl = rgb.get_cut(0.0f, 255.0f).RGBtoHSL();
    cimg_forXY(rgb, x, y)
    {
        float h = rgb(x, y, 0, 0), s = rgb(x, y, 0, 1), l = rgb(x, y, 0, 2);
        NImage::HSL::fromRGB(h, s, l);
        const float expectedSaturation = std::isfinite(hsl(x, y, 0, 1)) ? hsl(x, y, 0, 1) : 0.0f;
        const float got[3] = {h, s, l};
        const float want[3] = {hsl(x, y, 0, 0), expectedSaturation, hsl(x, y, 0, 2)};
        ASSERT_TRUE(sameSamples(got, want, 3)) << x << "," << y << ": " << h << " " << s << " " << l
                                               << " against " << want[0] << " " << want[1] << " " << want[2];
    }

    std::mt19937 generator(5);
    std::uniform_real_distribution<float> hue(-400.0f, 800.0f);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    std::vector<float> hues = {0.0f,   60.0f,   120.0f, 180.0f, 240.0f,   300.0f,    360.0f,    -360.0f,
                               720.0f, -1e-30f, 1e-30f, NaN,    Infinity, -Infinity, 359.99997f};
    // A float step either side of every sextant's end over a few turns, where the whole turns are one off.
    for (int sextant = -18; sextant <= 24; ++sextant) {
        const float end = 60.0f * float(sextant);
        hues.push_back(std::nextafter(end, -Infinity));
        hues.push_back(std::nextafter(end, Infinity));
    }
    while (hues.size() < 4096)
        hues.push_back(hue(generator));
    ToolkitImage back(int(hues.size()), 1, 1, 3);
    cimg_forX(back, x)
    {
        back(x, 0, 0, 0) = hues[std::size_t(x)];
        back(x, 0, 0, 1) = x % 7 == 0 ? 1.2f : unit(generator);
        back(x, 0, 0, 2) = x % 11 == 0 ? 1.0f : unit(generator);
    }
    ToolkitImage expected = back;
    expected.HSLtoRGB().cut(0.0f, 255.0f);
    cimg_forX(back, x)
    {
        float r = back(x, 0, 0, 0), g = back(x, 0, 0, 1), b = back(x, 0, 0, 2);
        NImage::HSL::toRGB(r, g, b);
        const float got[3] = {r, g, b};
        const float want[3] = {expected(x, 0, 0, 0), expected(x, 0, 0, 1), expected(x, 0, 0, 2)};
        ASSERT_TRUE(sameSamples(got, want, 3))
            << back(x, 0, 0, 0) << " " << back(x, 0, 0, 1) << " " << back(x, 0, 0, 2) << ": " << r << " " << g
            << " " << b << " against " << want[0] << " " << want[1] << " " << want[2];
    }
}

TEST(PointEffects, ThePowerIsTheExactOneWithinItsBounds)
{
    const float bases[] = {1e-40f,      1e-30f, 1e-8f,      0.001f, 0.25f,  0.5f, 0.7071f,
                           0.99999994f, 1.0f,   1.0000001f, 2.0f,   255.0f, 1e6f};
    const float exponents[] = {1e-3f, 0.1f, 0.5f, 0.8f, 1.0f, 1.25f, 3.0f, 52.5f, 1e4f};
    for (const float base : bases)
        for (const float exponent : exponents) {
            const double exact = std::pow(double(base), double(exponent));
            const float got = NImage::singlePower(base, exponent);
            if (exact < 0x1p-126)
                EXPECT_LT(got, 0x1p-125f) << base << "^" << exponent;
            else if (exact > 0x1p127)
                EXPECT_EQ(got, Infinity) << base << "^" << exponent;
            else if (exact <= 1.0)
                EXPECT_NEAR(got, exact, std::max(3e-7, 4e-6 * exact)) << base << "^" << exponent;
            else
                EXPECT_NEAR(got / exact, 1.0, 4e-6) << base << "^" << exponent;
        }
    for (const float exponent : {0.5f, 1.0f, 2.0f}) {
        EXPECT_EQ(NImage::singlePower(0.0f, exponent), 0.0f);
        EXPECT_EQ(NImage::singlePower(-0.0f, exponent), 0.0f);
        EXPECT_EQ(NImage::singlePower(1.0f, exponent), 1.0f);
        EXPECT_EQ(NImage::singlePower(Infinity, exponent), Infinity);
        EXPECT_TRUE(std::isnan(NImage::singlePower(NaN, exponent)));
    }
}
