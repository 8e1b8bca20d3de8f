#pragma once

// The cases of every effect of the loaded plug-in that the golden and region tests run: each type of the
// catalogue that works on pixels, at its defaults and at settings that take its other paths (a seeded
// effect at a fixed seed).

#include "Process/MOperation.h"

#include <cstdint>
#include <utility>
#include <vector>

namespace EffectTest {

using Knots = std::vector<std::pair<float, float>>;

extern const Knots kLift;
extern const Knots kS;
extern const Knots kDip;

// New knots for the channel curve at that position of the curves effect's set of that index (position 0 is
// the disabled "Default"); the set is chosen.
struct Bend
{
    uint64_t set;
    uint64_t position;
    const Knots* knots;
};

struct Setting
{
    const char* name;
    // "Field=value", each value as ParameterText's setValue reads it.
    std::vector<const char*> values;
    std::vector<Bend> bends = {};
};

struct GoldenCase
{
    const char* type;
    std::vector<Setting> settings;
};

const std::vector<GoldenCase>& goldenCases();

// The setting's values and bends given to the effect.
void applySetting(const NProcess::MOperation::Shared& effect, const Setting& setting);

} // namespace EffectTest
