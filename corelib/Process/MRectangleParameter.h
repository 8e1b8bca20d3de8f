#pragma once

#include "Process/MNumberParameter.h"
#include "Reflection/MDouble.h"
#include "Reflection/MRectangle.h"

namespace NProcess {

using NReflection::MDouble;
using NReflection::MRectangle;

// Each edge is limited by the same edge of "Minimum" and "Maximum"; one step serves the four edges.
#define MRectangleParameter_FIELDS(F, C)                                                                     \
    F(C, ATOMIC, Default, MRectangle)                                                                        \
    F(C, ATOMIC, Minimum, MRectangle)                                                                        \
    F(C, ATOMIC, Maximum, MRectangle)                                                                        \
    F(C, ATOMIC, Increment, MDouble)                                                                         \
    F(C, ATOMIC_OBJECT, Decimals, MInteger)

// A rectangle of left, top, right and bottom (for example the widths of a border on its four sides),
// stored as set.
class MRectangleParameter : public MParameter
{
    ZAVREK_CLASS(MRectangleParameter, MParameter, MRectangleParameter_FIELDS)
    ZAVREK_VALUE_PARAMETER(MRectangleParameter, MRectangle, Rectangle)
    ZAVREK_STEP_DECIMALS

public:
    static Shared Create(const std::string& name, const NCore::Rectangle& defaultValue,
                         const NCore::Rectangle& minimum, const NCore::Rectangle& maximum, double increment);
};

} // namespace NProcess
