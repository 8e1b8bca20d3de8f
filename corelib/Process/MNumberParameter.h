#pragma once

// What the number kinds share: the integer and long parameters are the float and double parameters
// without decimals and percentages. Each kind is its scalar class, its field list and one line over these:
//   ZAVREK_NUMBER_PARAMETER(MIntegerParameter, MInteger, Integer)      the whole-number kinds
//   ZAVREK_REAL_NUMBER_PARAMETER(MDoubleParameter, MDouble, Double)    the real kinds

#include "Process/MValueParameter.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MInteger.h"

#include <cmath>
#include <string>
#include <type_traits>

namespace NProcess {

using NReflection::MInteger;

// Default, limits and step of the editors, all of the kind's scalar S. Values are stored as set: nothing
// here clamps to the limits or snaps to the step.
#define ZAVREK_NUMBER_PARAMETER_FIELDS(F, C, S)                                                              \
    F(C, ATOMIC, Default, S)                                                                                 \
    F(C, ATOMIC, Minimum, S)                                                                                 \
    F(C, ATOMIC, Maximum, S)                                                                                 \
    F(C, ATOMIC, Increment, S)

// The real kinds add the decimals an editor shows (derived from the step while unset) and the flag that
// value, default and limits are percentages of a reference the caller supplies.
#define ZAVREK_REAL_PARAMETER_FIELDS(F, C, S)                                                                \
    ZAVREK_NUMBER_PARAMETER_FIELDS(F, C, S)                                                                  \
    F(C, ATOMIC_OBJECT, Decimals, MInteger)                                                                  \
    F(C, ATOMIC, IsPercentile, MBoolean)

namespace ParameterValue {

// The position of the first significant decimal of a step below 1; 1 for 0, for steps of 1 or more,
// for steps below 1e-10 or negative ones, and for a step that is not a number.
inline int computeDecimals(double step)
{
    if (step == 0 || !(step < 1))
        return 1;
    for (int i = 1; i <= 10; ++i) {
        const double digits = std::floor(step * std::pow(10.0, i));
        if (digits >= 1 && digits < 10)
            return i;
    }
    return 1;
}

// The decimals of a parameter: its "Decimals" when set, else those of its step.
inline int decimals(const std::shared_ptr<MInteger>& field, double step)
{
    return field ? field->getValue() : computeDecimals(step);
}

template <class P>
typename P::Shared createNumber(const std::string& name, typename P::Value defaultValue,
                                typename P::Value minimum, typename P::Value maximum,
                                typename P::Value increment)
{
    using S = typename P::Scalar;
    auto parameter = create<P>(name, defaultValue);
    parameter->setMinimum(S::Create(minimum));
    parameter->setMaximum(S::Create(maximum));
    parameter->setIncrement(S::Create(increment));
    return parameter;
}

template <class P>
typename P::Shared createReal(const std::string& name, typename P::Value defaultValue,
                              typename P::Value minimum, typename P::Value maximum,
                              typename P::Value increment, bool isPercentile)
{
    auto parameter = createNumber<P>(name, defaultValue, minimum, maximum, increment);
    parameter->setIsPercentile(NReflection::MBoolean::Create(isPercentile));
    return parameter;
}

// Percentages of a reference: a reference of 0 or less (or not a number) converts nothing, so a picture
// without extent never turns values into infinities. The value is always read without a context.
inline bool usableReference(double reference)
{
    return reference > 0;
}

template <class P> typename P::Value absoluteValue(const P& parameter, typename P::Value reference)
{
    using V = typename P::Value;
    const V value = parameter.getValue();
    if (!parameter.getIsPercentileValue() || !usableReference(reference))
        return value;
    return static_cast<V>(static_cast<double>(value) / 100.0 * static_cast<double>(reference));
}

// A fraction of the reference, not a percentage, for a parameter that is not percentile.
template <class P> typename P::Value percentileValue(const P& parameter, typename P::Value reference)
{
    const auto value = parameter.getValue();
    if (parameter.getIsPercentileValue() || !usableReference(reference))
        return value;
    return value / reference;
}

// Converts value, minimum, default and maximum (the float kind also its step) and then the flag; every
// step goes through the value setters, so it is recorded and notified.
template <class P, class Convert> void convertUnits(P& parameter, Convert convert, bool toPercentile)
{
    parameter.setValue(convert(parameter.getValue()));
    parameter.setMinimumValue(convert(parameter.getMinimumValue()));
    parameter.setDefaultValue(convert(parameter.getDefaultValue()));
    parameter.setMaximumValue(convert(parameter.getMaximumValue()));
    if (std::is_same<typename P::Value, float>::value)
        parameter.setIncrementValue(convert(parameter.getIncrementValue()));
    parameter.setIsPercentileValue(toPercentile);
}

template <class P> void toPercentile(P& parameter, typename P::Value reference)
{
    using V = typename P::Value;
    if (parameter.getIsPercentileValue() || !usableReference(reference))
        return;
    convertUnits(
        parameter, [reference](V x) { return x / reference * V(100); }, true);
}

template <class P> void toAbsolute(P& parameter, typename P::Value reference)
{
    using V = typename P::Value;
    if (!parameter.getIsPercentileValue() || !usableReference(reference))
        return;
    convertUnits(
        parameter, [reference](V x) { return x / V(100) * reference; }, false);
}

} // namespace ParameterValue
} // namespace NProcess

// The decimals of a kind with the fields "Decimals" and "Increment": the field when set, else those of the
// step (a float step widened to double first).
#define ZAVREK_STEP_DECIMALS                                                                                 \
public:                                                                                                      \
    int getDecimalsValue() const                                                                             \
    {                                                                                                        \
        return NProcess::ParameterValue::decimals(getDecimals(), static_cast<double>(getIncrementValue()));  \
    }                                                                                                        \
    bool setDecimalsValue(int32_t decimals)                                                                  \
    {                                                                                                        \
        return setDecimals(NReflection::MInteger::Create(decimals));                                         \
    }

// The members the float and double kinds add to their value members.
#define ZAVREK_REAL_PARAMETER(Cls)                                                                           \
    ZAVREK_STEP_DECIMALS                                                                                     \
    Value getAbsoluteValue(Value reference) const                                                            \
    {                                                                                                        \
        return NProcess::ParameterValue::absoluteValue(*this, reference);                                    \
    }                                                                                                        \
    Value getPercentileValue(Value reference) const                                                          \
    {                                                                                                        \
        return NProcess::ParameterValue::percentileValue(*this, reference);                                  \
    }                                                                                                        \
    void toPercentile(Value reference)                                                                       \
    {                                                                                                        \
        NProcess::ParameterValue::toPercentile(*this, reference);                                            \
    }                                                                                                        \
    void toAbsolute(Value reference)                                                                         \
    {                                                                                                        \
        NProcess::ParameterValue::toAbsolute(*this, reference);                                              \
    }

// The members of a whole-number kind: its value members and the creation with default, limits and step.
#define ZAVREK_NUMBER_PARAMETER(Cls, S, Kind)                                                                \
    ZAVREK_VALUE_PARAMETER(Cls, S, Kind)                                                                     \
    static Shared Create(const std::string& name, Value defaultValue, Value minimum, Value maximum,          \
                         Value increment)                                                                    \
    {                                                                                                        \
        return NProcess::ParameterValue::createNumber<Cls>(name, defaultValue, minimum, maximum, increment); \
    }

// The members of a real kind: those of the number kinds, the decimals, the conversions between absolute
// values and percentages of a reference, and the creation with the percentage flag.
#define ZAVREK_REAL_NUMBER_PARAMETER(Cls, S, Kind)                                                           \
    ZAVREK_VALUE_PARAMETER(Cls, S, Kind)                                                                     \
    ZAVREK_REAL_PARAMETER(Cls)                                                                               \
    static Shared Create(const std::string& name, Value defaultValue, Value minimum, Value maximum,          \
                         Value increment, bool isPercentile)                                                 \
    {                                                                                                        \
        return NProcess::ParameterValue::createReal<Cls>(name, defaultValue, minimum, maximum, increment,    \
                                                         isPercentile);                                      \
    }
