#pragma once

// What the effect algorithm tests share to set an effect up and run it: parameters set by field name, the
// varied picture most tests start from, and a run of a new effect of a type.

#include "EffectTestSupport.h"

#include "Process/MDoubleParameter.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace EffectTest {

template <class P, class V>
void set(const NProcess::MOperation::Shared& operation, const char* name, const V& value)
{
    ASSERT_TRUE(operation);
    const auto parameter = P::Cast(operation->getField(name));
    ASSERT_TRUE(parameter) << name;
    parameter->setValue(value);
}

inline void setReal(const NProcess::MOperation::Shared& operation, const char* name, double value)
{
    set<NProcess::MDoubleParameter>(operation, name, value);
}

// A real parameter of an effect by field name, and its value.
struct RealSetting
{
    const char* name;
    double value;
};

inline void setReals(const NProcess::MOperation::Shared& operation, const std::vector<RealSetting>& settings)
{
    for (const auto& setting : settings)
        setReal(operation, setting.name, setting.value);
}

// Colours that vary across the picture, with a bright red corner, and alpha that varies too.
inline ToolkitImage scene(int width, int height, int channels)
{
    return picture(width, height, channels, [=](int x, int y, int c) {
        if (c == 3)
            return float((x * 31 + y * 17) % 200 + 55);
        if (x < width / 4 && y < height / 2)
            return c == 0 ? 230.0f : 20.0f;
        return float((x * (11 + 7 * c) + y * (5 + 3 * c) + 40 * c) % 256);
    });
}

inline Run runWith(const char* type, const ToolkitImage& pixels,
                   const std::function<void(const NProcess::MOperation::Shared&)>& setUp = nullptr)
{
    const auto effect = createEffect(type);
    if (setUp)
        setUp(effect);
    return runEffect(effect, pixels);
}

} // namespace EffectTest
