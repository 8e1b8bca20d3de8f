#pragma once

#include "Process/MNumberParameter.h"
#include "Reflection/MDouble.h"
#include "Reflection/MPoint2D.h"

namespace NProcess {

using NReflection::MDouble;
using NReflection::MPoint2D;

// "Boundaries" holds the minimum as x and the maximum as y, for either end.
#define MRangeParameter_FIELDS(F, C)                                                                         \
    F(C, ATOMIC, Default, MPoint2D)                                                                          \
    F(C, ATOMIC, Boundaries, MPoint2D)                                                                       \
    F(C, ATOMIC, Increment, MDouble)                                                                         \
    F(C, ATOMIC_OBJECT, Decimals, MInteger)

// A range given by its two ends, the start as x and the end as y (for example the pages an export
// covers). A start after the end, or ends outside the boundaries, are stored as they are.
class MRangeParameter : public MParameter
{
    ZAVREK_CLASS(MRangeParameter, MParameter, MRangeParameter_FIELDS)
    ZAVREK_VALUE_PARAMETER(MRangeParameter, MPoint2D, Range)
    ZAVREK_STEP_DECIMALS

public:
    static Shared Create(const std::string& name, const NCore::Point2D& defaultValue,
                         const NCore::Point2D& boundaries, double increment);

    // The start or the end for the context, truncated toward zero.
    int32_t getFrom(const OperationContextShared& context = nullptr) const;
    int32_t getTo(const OperationContextShared& context = nullptr) const;
    double getMinimum() const { return getBoundariesValue().x; }
    double getMaximum() const { return getBoundariesValue().y; }
};

} // namespace NProcess
