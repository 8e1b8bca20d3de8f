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

#include <string>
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

INSTANTIATE_TEST_SUITE_P(Threads, ChannelBlurGoldens, ::testing::Values(1),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::to_string(info.param) + "Threads";
                         });
