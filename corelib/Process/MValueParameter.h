#pragma once

// The value half that every typed parameter shares: a value resolves through the operation data of the
// run's context, else through the parameter's own "DataObject", else through its "Default". A kind
// declares its fields and applies ZAVREK_VALUE_PARAMETER in its class body; the rest is written here once.

#include "Core/FloatingPoint.h"
#include "Core/ValueTypes.h"
#include "Process/ApplicationServices.h"
#include "Process/MOperationContext.h"
#include "Process/MOperationData.h"
#include "Process/MParameter.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <typeinfo>

namespace NProcess {

using OperationContextShared = std::shared_ptr<MOperationContext>;

namespace ParameterValue {

// The operation data of a run's context; null without context or data.
inline std::shared_ptr<MOperationData> operationData(const OperationContextShared& context)
{
    return context ? context->getOperationData() : nullptr;
}

// The object as the scalar class S, or null. A value object read from a file may be of any class, so one
// of another class counts as absent and its parameter falls back to its default.
template <class S> std::shared_ptr<S> as(const NReflection::MObject::Shared& object)
{
    if (!object)
        return nullptr;
    const NReflection::MObject& held = *object;
    if (typeid(held) == typeid(S))
        return std::static_pointer_cast<S>(object);
    return std::dynamic_pointer_cast<S>(object);
}

// The parameter as its own class held by shared pointer, for the operation-data accessors; null for a
// parameter no shared pointer holds.
template <class P> std::shared_ptr<P> self(const P& parameter)
{
    auto object = std::const_pointer_cast<NReflection::MObject>(parameter.weak_from_this().lock());
    return std::static_pointer_cast<P>(object);
}

// The comparison against defaults and boundaries of the kinds whose values are structures.
inline bool near(double a, double b)
{
    return NCore::FloatingPoint::DoubleAlmostEqual(a, b, 0.001, 0.001);
}
inline bool near(const NCore::Point2D& a, const NCore::Point2D& b)
{
    return near(a.x, b.x) && near(a.y, b.y);
}
inline bool near(const NCore::Rectangle& a, const NCore::Rectangle& b)
{
    return near(a.x, b.x) && near(a.y, b.y) && near(a.width, b.width) && near(a.height, b.height);
}
inline bool near(const NCore::RGBColor& a, const NCore::RGBColor& b)
{
    return near(a.red, b.red) && near(a.green, b.green) && near(a.blue, b.blue) && near(a.alpha, b.alpha);
}

// Whether a value is at its default: exact for numbers, flags and texts (a NaN is never at its
// default), tolerant for points, rectangles and colours.
template <class V> bool atDefault(const V& value, const V& defaultValue)
{
    return value == defaultValue;
}
inline bool atDefault(const NCore::Point2D& value, const NCore::Point2D& defaultValue)
{
    return near(value, defaultValue);
}
inline bool atDefault(const NCore::Rectangle& value, const NCore::Rectangle& defaultValue)
{
    return near(value, defaultValue);
}
inline bool atDefault(const NCore::RGBColor& value, const NCore::RGBColor& defaultValue)
{
    return near(value, defaultValue);
}

// Reading and writing the stored form of P's value: P::Scalar holds it, and P names the accessors of its
// kind in the operation data.
template <class P> typename P::Value read(const P& parameter, const OperationContextShared& context)
{
    if (auto data = operationData(context))
        return P::readOperationData(*data, self(parameter));
    if (auto stored = as<typename P::Scalar>(parameter.getDataObject()))
        return stored->getValue();
    return parameter.getDefaultValue();
}

template <class P>
void write(P& parameter, const typename P::Value& value, const OperationContextShared& context)
{
    if (auto data = operationData(context)) {
        P::writeOperationData(*data, self(parameter), value);
        return;
    }
    (void)parameter.setDataObject(P::Scalar::Create(value));
}

// A coordinate truncated toward zero; a value from a file beyond the 32-bit range ends at the range's end
// and a NaN reads as 0, rather than being converted out of range.
inline int32_t truncate(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= 2147483647.0)
        return 2147483647;
    if (value <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int32_t>(value);
}

// The first steps of every typed Create: a new parameter, its name, and its default as a new scalar.
template <class P> typename P::Shared create(const std::string& name, const typename P::Value& defaultValue)
{
    auto parameter = P::Create();
    parameter->setNameValue(name);
    parameter->setDefault(P::Scalar::Create(defaultValue));
    return parameter;
}

// The path kinds store a path below the installation or documents folder in its macro form and remember
// the folder of every path set, per operation type and parameter.
template <class P>
void writePath(P& parameter, const std::string& path, const OperationContextShared& context)
{
    write(parameter, ApplicationServices::storedPath(path), context);
    ApplicationServices::rememberParentDir(parameter, path);
}

template <class P> std::string absolutePath(const P& parameter, const OperationContextShared& context)
{
    return ApplicationServices::current()->makeApplicationAbsolutePath(parameter.getValue(context));
}

} // namespace ParameterValue
} // namespace NProcess

// The value members of a typed parameter whose value the scalar class S holds, and whose values a run's
// operation data keeps through get<Kind>ParameterValue and set<Kind>ParameterValue. The class declares its
// "Default" field of S itself. A kind that stores its value its own way takes the pieces apart.
#define ZAVREK_VALUE_PARAMETER(Cls, S, Kind)                                                                 \
    ZAVREK_VALUE_READ(Cls, S, Kind)                                                                          \
    ZAVREK_VALUE_WRITE                                                                                       \
    ZAVREK_VALUE_DEFAULT_TEST

#define ZAVREK_VALUE_READ(Cls, S, Kind)                                                                      \
public:                                                                                                      \
    using Scalar = S;                                                                                        \
    using Value = S::ValueType;                                                                              \
    Value getValue(const NProcess::OperationContextShared& context = nullptr) const                          \
    {                                                                                                        \
        return NProcess::ParameterValue::read(*this, context);                                               \
    }                                                                                                        \
    /* The value object; null while unset or when it is of another class. */                                 \
    std::shared_ptr<S> get##S() const                                                                        \
    {                                                                                                        \
        return NProcess::ParameterValue::as<S>(getDataObject());                                             \
    }                                                                                                        \
    bool set##S(const std::shared_ptr<S>& value)                                                             \
    {                                                                                                        \
        return setDataObject(value);                                                                         \
    }                                                                                                        \
    static Value readOperationData(NProcess::MOperationData& data, const Shared& parameter)                  \
    {                                                                                                        \
        return data.get##Kind##ParameterValue(parameter);                                                    \
    }                                                                                                        \
    static void writeOperationData(NProcess::MOperationData& data, const Shared& parameter,                  \
                                   const Value& value)                                                       \
    {                                                                                                        \
        data.set##Kind##ParameterValue(parameter, value);                                                    \
    }

#define ZAVREK_VALUE_WRITE                                                                                   \
public:                                                                                                      \
    void setValue(const Value& value, const NProcess::OperationContextShared& context = nullptr)             \
    {                                                                                                        \
        NProcess::ParameterValue::write(*this, value, context);                                              \
    }

// Compares the value read without a context with the default.
#define ZAVREK_VALUE_DEFAULT_TEST                                                                            \
public:                                                                                                      \
    bool hasDefaultValue() const                                                                             \
    {                                                                                                        \
        return NProcess::ParameterValue::atDefault(getValue(), getDefaultValue());                           \
    }
