#pragma once

// Parameters of the effects as short texts, so that a table of expected texts can say in one cell what a
// parameter is made with, and a change of every kind of value for the round trips.
//
//   number:        1.5 [0, 10] 0.01        (value, range, step; " default d" when the value differs)
//   switch:        true "text"
//   colour:        (51, 161, 71, 255)
//   choice:        5 of RGB|Red|Green      (current index, items; objects by their type names)
//   group:         expanded / collapsed
//   position:      (50, 50) % 0.1 / 1      (percentile value, percentile and absolute steps)
//   file:          "path" filters N
// followed by " disabled" for a disabled parameter; "none" for no parameter.

#include "Reflection/MObject.h"

#include <string>

namespace EffectTest {

std::string describe(const NReflection::MObject::Shared& parameter);

// Gives the parameter another value of its own kind, within its range; false for a kind it does not know.
bool changeValue(const NReflection::MObject::Shared& parameter);

// Sets the parameter to the value the text writes as describe does: a number, true or false, a colour
// (r, g, b, a), a choice's item by its text (a string choice) or its index, a position (x, y) in percent.
// False for a text that is no value of the parameter's kind.
bool setValue(const NReflection::MObject::Shared& parameter, const std::string& text);

} // namespace EffectTest
