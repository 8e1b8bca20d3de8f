// The effects that react to an edit of one of their parameters: Tint's blending settings follow its
// blending channel, and every effect with a Randomize button draws a new seed on a press.

#include "EffectTestTypes.h"

#include "ImageEffect/OImageDeform.h"
#include "ImageEffect/OImageGrain.h"
#include "ImageEffect/OImageTint.h"
#include "ImageEffect/OImageWater.h"
#include "ImageEffect/ParameterReactions.h"
#include "Process/MOperationContext.h"
#include "Reflection/MContext.h"
#include "Reflection/MObjectFactory.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace EffectTest;
using namespace NImage;

namespace {

template <class T> std::shared_ptr<T> make()
{
    return T::Cast(NReflection::MObjectFactory::Singleton()->createObject(T::Class()->getNameValue()));
}

NProcess::OperationContextShared contextOf(const NProcess::MOperation::Shared& operation)
{
    return NProcess::MOperationContext::Create(operation, nullptr, nullptr, nullptr);
}

} // namespace

TEST(ParameterReaction, TintDisablesItsBlendingSettingsWhileNothingIsBlended)
{
    const auto tint = make<OImageTint>();
    ASSERT_TRUE(tint);
    const auto type = tint->getVarianceType();
    const auto context = contextOf(tint);
    const auto enabled = [&] {
        return std::make_pair(tint->getVarianceContrast()->getIsEnabledValue(),
                              tint->getInverseVariance()->getIsEnabledValue());
    };
    const struct
    {
        uint64_t index;
        bool enabled;
    } cases[] = {{0, false}, {1, true}, {0, false}, {2, true}};
    for (const auto& item : cases) {
        SCOPED_TRACE(item.index);
        type->setCurrentIndex(item.index);
        EXPECT_TRUE(tint->parameterChanged(type, context));
        EXPECT_EQ(enabled(), std::make_pair(item.enabled, item.enabled));
    }
    // Another parameter changes no flag; without an operation context nothing happens.
    type->setCurrentIndex(0);
    EXPECT_TRUE(tint->parameterChanged(type, context));
    EXPECT_TRUE(tint->parameterChanged(tint->getAmount(), context));
    EXPECT_EQ(enabled(), std::make_pair(false, false));
    type->setCurrentIndex(1);
    EXPECT_FALSE(tint->parameterChanged(type, NReflection::MContext::Create()));
    EXPECT_EQ(enabled(), std::make_pair(false, false));
    // The values stay as they were.
    EXPECT_DOUBLE_EQ(tint->getVarianceContrast()->getValue(), 0.0);
}

TEST(ParameterReaction, EveryRandomizeButtonDrawsANewSeedWithoutTellingAnyone)
{
    const struct
    {
        const char* effect;
        NProcess::MOperation::Shared operation;
        std::shared_ptr<NProcess::MButtonParameter> button;
        std::shared_ptr<NProcess::MIntegerParameter> seed;
        bool resetsButton;
    } cases[] = {
        [] {
            auto e = make<OImageWater>();
            return decltype(cases[0]){"Water", e, e->getRandomize(), e->getSeed(), false};
        }(),
        [] {
            auto e = make<OImageDeform>();
            return decltype(cases[0]){"Deform", e, e->getRandomize(), e->getSeed(), true};
        }(),
        [] {
            auto e = make<OImageGrain>();
            return decltype(cases[0]){"Grain", e, e->getRandomize(), e->getSeed(), true};
        }(),
    };
    for (const auto& item : cases) {
        SCOPED_TRACE(item.effect);
        ASSERT_TRUE(item.button && item.seed);
        const auto context = contextOf(item.operation);
        const int32_t before = item.seed->getValue(context);
        item.operation->setAcceptNotifications(false);
        item.operation->setNotifyAll(false);
        item.button->setValue(true, context);
        EXPECT_TRUE(item.operation->parameterChanged(item.button, context));
        const int32_t drawn = item.seed->getValue(context);
        EXPECT_NE(drawn, before);
        EXPECT_GE(drawn, item.seed->getMinimumValue());
        EXPECT_LE(drawn, item.seed->getMaximumValue());
        EXPECT_EQ(item.button->getValue(context), !item.resetsButton);
        EXPECT_TRUE(item.operation->acceptNotifications());
        EXPECT_TRUE(item.operation->notifyAll());
        // A second press in the same millisecond still gives another seed.
        EXPECT_TRUE(item.operation->parameterChanged(item.button, context));
        EXPECT_NE(item.seed->getValue(context), drawn);
        // An editor that shows the effect outside a run passes no context: the press counts all the same.
        const int32_t shown = item.seed->getValue(nullptr);
        EXPECT_TRUE(item.operation->parameterChanged(item.button, nullptr));
        EXPECT_NE(item.seed->getValue(nullptr), shown);
        // A context that is no operation context is declined and changes nothing.
        const int32_t kept = item.seed->getValue(context);
        EXPECT_FALSE(item.operation->parameterChanged(item.button, NReflection::MContext::Create()));
        EXPECT_EQ(item.seed->getValue(context), kept);
    }
}

TEST(ParameterReaction, TheSeedIsTheProcessIdPlusTheMillisecondsOfTheDay)
{
    const int64_t seed = generateSeed();
    const int64_t ofDay = seed - getpid();
    EXPECT_GE(ofDay, 0);
    EXPECT_LT(ofDay, 24LL * 60 * 60 * 1000);
}
