// The channel blurs give the pictures they are known to give, without amounts (the round trip through their
// colour space alone) and with an amount of their own for each channel, on the golden pictures; compared
// with the goldens in tests/goldens/channel-blurs (see GoldenPictures.h for the tolerance and for how to
// write them afresh). No effect holds a channel blur and no name reaches its work, so these run on the
// plug-in's objects linked into this binary; the effects' goldens run through the loaded plug-in.

#include "EffectTestSupport.h"
#include "GoldenPictures.h"
#include "ParameterText.h"

#include "ImageEffect/MChannelBlur.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

using namespace EffectTest;

namespace {

struct ChannelBlurCase
{
    const char* type;
    // "Field=value" for each channel's amount.
    std::vector<const char*> amounts;
};

const ChannelBlurCase kCases[] = {
    {"MRGBBlur", {"Red=2", "Green=0", "Blue=5"}},
    {"MHSVBlur", {"Hue=1.5", "Saturation=3", "Value=0.5"}},
    {"MLabBlur", {"Lightness=0", "a=4", "b=2"}},
    {"MYCbCrBlur", {"Luminance=1", "BlueChromiance=6", "RedChromiance=3"}},
    {"MCMYKBlur", {"Cyan=2", "Magenta=0", "Yellow=4", "Black=1"}},
};

const GoldenPicture kPictures[] = {GoldenPicture::Rgba, GoldenPicture::Rgb, GoldenPicture::Grey,
                                   GoldenPicture::GreyAlpha};

class ChannelBlurGoldens : public ::testing::TestWithParam<int>
{
};

} // namespace

TEST_P(ChannelBlurGoldens, EveryChannelBlurGivesItsGoldenPictures)
{
    const int threads = GetParam();
    const NCore::BandSchedule::Override schedule(goldenSchedule(threads));
    GoldenStore store(std::string(ZAVREK_IMGEFFECT_GOLDENS) + "/channel-blurs");
    for (const auto& entry : kCases)
        for (const bool blurred : {false, true})
            for (const GoldenPicture picture : kPictures) {
                const std::string name = std::string(entry.type) + "-" + (blurred ? "blurred" : "defaults") +
                                         "-" + pictureName(picture);
                SCOPED_TRACE(name + " at " + std::to_string(threads) + " threads");
                const auto blur = create<NImage::MChannelBlur>(entry.type);
                ASSERT_TRUE(blur);
                if (blurred)
                    for (const std::string amount : entry.amounts) {
                        const auto equals = amount.find('=');
                        EXPECT_TRUE(
                            setValue(blur->getField(amount.substr(0, equals)), amount.substr(equals + 1)))
                            << amount;
                    }
                const auto image = imageOf(goldenPicture(picture));
                const auto task = taskFor(blur, image);
                const bool done = blur->applyBlur(pixelsOf(image), task);
                EXPECT_EQ(store.check(name, resultOf(done, task->getErrorsValue(), image)), "");
            }
    EXPECT_TRUE(store.unchecked().empty()) << store.unchecked().front();
}

INSTANTIATE_TEST_SUITE_P(Threads, ChannelBlurGoldens, ::testing::Values(1, 2, 8),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Threads";
                         });

// Exactly the same samples at one thread in the frame's own bands as at eight in bands of one row; and
// amounts that blur less than a tenth of a pixel make no pass and leave the picture as it is.
TEST(ChannelBlurPasses, GiveOnePictureAtAnyThreadCountAndNoPassWithoutABlur)
{
    for (const auto& entry : kCases)
        for (const GoldenPicture picture : {GoldenPicture::Rgba, GoldenPicture::Rgb}) {
            SCOPED_TRACE(std::string(entry.type) + "-" + pictureName(picture));
            const auto runAt = [&](int threads, bool blurred) {
                const NCore::BandSchedule::Override schedule(goldenSchedule(threads));
                const auto blur = create<NImage::MChannelBlur>(entry.type);
                if (blurred)
                    for (const std::string amount : entry.amounts) {
                        const auto equals = amount.find('=');
                        EXPECT_TRUE(
                            setValue(blur->getField(amount.substr(0, equals)), amount.substr(equals + 1)));
                    }
                const auto image = imageOf(goldenPicture(picture));
                const auto task = taskFor(blur, image);
                const uint64_t before = NCore::BandSchedule::passCount();
                EXPECT_TRUE(blur->applyBlur(pixelsOf(image), task));
                return std::make_pair(NCore::BandSchedule::passCount() - before, pixelsOf(image));
            };
            const auto one = runAt(1, true);
            const auto eight = runAt(8, true);
            ASSERT_TRUE(one.second.is_sameXYZC(eight.second));
            EXPECT_EQ(std::memcmp(one.second.data(), eight.second.data(), one.second.size() * sizeof(float)),
                      0);
            EXPECT_GT(one.first, 0u);
            const auto unblurred = runAt(8, false);
            EXPECT_EQ(unblurred.first, 0u);
            EXPECT_EQ((unblurred.second - goldenPicture(picture)).abs().max(), 0.0f);
        }
}
