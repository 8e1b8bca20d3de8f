/*
 * Checks numeric parameters: how many decimals a step implies, what Create stores, and how values
 * convert between absolute numbers and percentages of a reference. A conversion rewrites value,
 * default and limits together and flips the percentile flag, which makes a second call in the same
 * direction do nothing. Float parameters convert their step as well, while double parameters keep
 * it. Conversions work on the parameter's own value and not on one stored for a run through a
 * context.
 */
#include "ParameterProbes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace ParameterProbes;
using namespace NReflection;

TEST(NumberParameter, DecimalsFollowTheFirstSignificantDigitOfTheStep)
{
    struct Case
    {
        double step;
        int decimals;
    };
    // The count is the position of the first nonzero digit after the point: 0.05 gives 2, 0.005
    // gives 3, and 0.25 gives 1 because the later 5 is ignored. Whole, zero, negative, tiny,
    // infinite and NaN steps give 1.
    const Case cases[] = {
        {0.1, 1},
        {0.01, 2},
        {0.05, 2},
        {0.25, 1},
        {0.001, 3},
        {2, 1},
        {0, 1},
        {1, 1},
        {-0.5, 1},
        {1e-11, 1},
        {std::nan(""), 1},
        {0.005, 3},
        {std::numeric_limits<double>::infinity(), 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NProcess::ParameterValue::computeDecimals(c.step), c.decimals) << c.step;

    // A float step is widened first: 0.01 as a float lies just below 0.01.
    EXPECT_EQ(MFloatParameter::Create("Opacity", 1, 0, 1, 0.01f, false)->getDecimalsValue(), 3);
    // The same step held as a double needs no widening and gives 2, where the float form gives 3.
    EXPECT_EQ(MDoubleParameter::Create("Amount", 0.5, 0, 1, 0.01, false)->getDecimalsValue(), 2);
    auto fixed = MDoubleParameter::Create("Amount", 0.5, 0, 1, 0.01, false);
    // A value set explicitly takes precedence over the 2 that the step would give.
    fixed->setDecimalsValue(4);
    EXPECT_EQ(fixed->getDecimalsValue(), 4);
    EXPECT_EQ(MDoubleParameter::Create()->getDecimalsValue(), 1);
    EXPECT_EQ(MRectangleParameter::Create("Border", {}, {}, {}, 0.25)->getDecimalsValue(), 1);
    EXPECT_EQ(MRectangleParameter::Create("Border", {}, {}, {}, 0.005)->getDecimalsValue(), 3);
}

TEST(NumberParameter, CreateSetsDefaultLimitsAndStep)
{
    auto amount = MDoubleParameter::Create("Amount", 0.5, 0, 1, 0.01, false);
    EXPECT_EQ(amount->getNameValue(), "Amount");
    EXPECT_EQ(amount->getMinimumValue(), 0);
    EXPECT_EQ(amount->getMaximumValue(), 1);
    EXPECT_EQ(amount->getIncrementValue(), 0.01);
    EXPECT_FALSE(amount->getIsPercentileValue());
    // The field itself stays unset. getDecimalsValue works the number out from the step when asked
    // and does not store it.
    EXPECT_FALSE(amount->getDecimals());

    // 5000000000 and 9000000000 need more than 32 bits and 3000000000 does not fit a signed 32-bit
    // integer, so narrowing anywhere would change a result. No value was set, so getValue answers
    // the default.
    auto frames = MLongParameter::Create("Frames", 5000000000, -5000000000, 9000000000, 3000000000);
    EXPECT_EQ(frames->getValue(), 5000000000);
    EXPECT_EQ(frames->getMinimumValue(), -5000000000);
    EXPECT_EQ(frames->getMaximumValue(), 9000000000);
    EXPECT_EQ(frames->getIncrementValue(), 3000000000);

    auto bare = MIntegerParameter::Create();
    EXPECT_EQ(
        bare->getValue() + bare->getMinimumValue() + bare->getMaximumValue() + bare->getIncrementValue(), 0);
}

TEST(NumberParameter, ConvertsBetweenAbsoluteAndPercentOfAReference)
{
    // A percentile double whose value comes from its default.
    auto amount = MDoubleParameter::Create("Amount", 50, 0, 100, 1, true);
    // 50 percent of 2000 is 1000. The percentile getter hands back the stored 50 because the
    // parameter already is a percentage.
    EXPECT_EQ(amount->getAbsoluteValue(2000), 1000);
    EXPECT_EQ(amount->getPercentileValue(2000), 50);
    amount->toAbsolute(2000);
    EXPECT_FALSE(amount->getIsPercentileValue());
    EXPECT_EQ(amount->getMDouble()->getValue(), 1000);
    EXPECT_EQ(amount->getDefaultValue(), 1000);
    EXPECT_EQ(amount->getMinimumValue(), 0);
    // The maximum of 100 percent becomes the whole reference, 2000.
    EXPECT_EQ(amount->getMaximumValue(), 2000);
    // The double kind keeps its step.
    EXPECT_EQ(amount->getIncrementValue(), 1);
    // The flag is already off, so the call changes nothing. Converting again would turn 1000 into
    // 20000.
    amount->toAbsolute(2000);
    EXPECT_EQ(amount->getDefaultValue(), 1000);

    auto ratio = MFloatParameter::Create("Ratio", 50, 0, 100, 1, true);
    ratio->toAbsolute(2000);
    // The step of 1 percent becomes 20, since 2000 / 100 * 1 = 20.
    EXPECT_EQ(ratio->getIncrementValue(), 20);
    EXPECT_EQ(ratio->getValue(), 1000);

    // Absolute to percent and back, the float kind converting its step too.
    auto width = MFloatParameter::Create("Width", 20, 0, 100, 1, false);
    width->setValue(50);
    // On an absolute parameter the getter answers a fraction, 50 / 200 = 0.25. The conversion
    // below stores the percentage, 25, and the getter then returns that number.
    EXPECT_FLOAT_EQ(width->getPercentileValue(200), 0.25f);
    width->toPercentile(200);
    EXPECT_TRUE(width->getIsPercentileValue());
    EXPECT_EQ(width->getValue(), 25);
    EXPECT_EQ(width->getMinimumValue(), 0);
    // Default, maximum and step shrink by the same factor, 100 / 200: 20 becomes 10, 100 becomes
    // 50 and 1 becomes 0.5.
    EXPECT_EQ(width->getDefaultValue(), 10);
    EXPECT_EQ(width->getMaximumValue(), 50);
    EXPECT_EQ(width->getIncrementValue(), 0.5f);
    EXPECT_EQ(width->getPercentileValue(200), 25);
    width->toPercentile(200);
    EXPECT_EQ(width->getValue(), 25);
    // Going back with the same reference restores the numbers the parameter started with. Another
    // reference would give other values.
    width->toAbsolute(200);
    EXPECT_EQ(width->getValue(), 50);
    EXPECT_EQ(width->getDefaultValue(), 20);
    EXPECT_EQ(width->getMaximumValue(), 100);
    EXPECT_EQ(width->getIncrementValue(), 1);
    EXPECT_FALSE(width->getIsPercentileValue());
}

TEST(NumberParameter, AReferenceOfZeroOrLessConvertsNothing)
{
    // NaN compares false with everything, so testing for reference <= 0 would let it through,
    // while requiring reference > 0 turns away these three.
    for (double reference : {0.0, -10.0, std::nan("")}) {
        SCOPED_TRACE(reference);
        auto absolute = MDoubleParameter::Create("Amount", 20, 0, 100, 1, false);
        absolute->setValue(50);
        EXPECT_EQ(absolute->getPercentileValue(reference), 50);
        absolute->toPercentile(reference);
        EXPECT_FALSE(absolute->getIsPercentileValue());
        EXPECT_EQ(absolute->getValue(), 50);
        EXPECT_EQ(absolute->getMaximumValue(), 100);

        auto percent = MFloatParameter::Create("Ratio", 50, 0, 100, 1, true);
        EXPECT_EQ(percent->getAbsoluteValue(static_cast<float>(reference)), 50);
        percent->toAbsolute(static_cast<float>(reference));
        EXPECT_TRUE(percent->getIsPercentileValue());
        EXPECT_EQ(percent->getDefaultValue(), 50);
        // A step multiplied by the NaN reference would become NaN, so this shows that the step was
        // left alone too.
        EXPECT_TRUE(std::isfinite(percent->getIncrementValue()));
    }
}

TEST(NumberParameter, ConversionsReadTheParametersOwnValueNotTheRuns)
{
    auto amount = MDoubleParameter::Create("Amount", 50, 0, 100, 1, true);
    auto data = ProbeOperationData::Create();
    auto context = contextWith(data);
    // The value 10 is set for the run behind the context. The conversion works from the default of
    // 50 and gives 100; reading the run's value would give 20 and raise the read count.
    amount->setValue(10, context);
    EXPECT_EQ(amount->getAbsoluteValue(200), 100);
    EXPECT_EQ(data->reads, 0);
}
