#pragma once

#include "Core/ValueTypes.h"
#include "Process/Forward.h"
#include "Reflection/MCompound.h"

#include <cstdint>
#include <memory>
#include <string>

namespace NProcess {

class MOperationContext;

// The parameter kinds whose values a run may keep apart from the parameters: the kind's name, the value
// type given back and the type taken in.
#define ZAVREK_OPERATION_DATA_KINDS(X)                                                                       \
    X(Float, float, float)                                                                                   \
    X(Double, double, double)                                                                                \
    X(Long, int64_t, int64_t)                                                                                \
    X(Integer, int32_t, int32_t)                                                                             \
    X(Boolean, bool, bool)                                                                                   \
    X(Button, bool, bool)                                                                                    \
    X(Text, std::string, const std::string&)                                                                 \
    X(String, std::string, const std::string&)                                                               \
    X(Label, std::string, const std::string&)                                                                \
    X(File, std::string, const std::string&)                                                                 \
    X(Directory, std::string, const std::string&)                                                            \
    X(StringChoice, std::string, const std::string&)                                                         \
    X(ObjectChoice, NReflection::MObject::Shared, const NReflection::MObject::Shared&)                       \
    X(Color, NCore::RGBColor, const NCore::RGBColor&)                                                        \
    X(Size, NCore::Point2D, const NCore::Point2D&)                                                           \
    X(Position, NCore::Point2D, const NCore::Point2D&)                                                       \
    X(Range, NCore::Point2D, const NCore::Point2D&)                                                          \
    X(Rectangle, NCore::Rectangle, const NCore::Rectangle&)

#define ZAVREK_OPERATION_DATA_ACCESSORS(Kind, Value, Argument)                                               \
    virtual Value get##Kind##ParameterValue(const std::shared_ptr<M##Kind##Parameter>& parameter);           \
    virtual void set##Kind##ParameterValue(const std::shared_ptr<M##Kind##Parameter>& parameter,             \
                                           Argument value);

#define MOperationData_FIELDS(F, C) F(C, WEAK, OperationContext, MOperationContext)

// Per-context values of an operation's parameters for one run. A typed parameter read or written with a
// context that carries operation data goes here instead of to its own value, keyed by the parameter
// itself, in the parameter's storage unit. This class keeps nothing: its getters give each kind's empty
// value and its setters drop the value; a subclass keeps the values.
class MOperationData : public NReflection::MCompound
{
    ZAVREK_CLASS(MOperationData, NReflection::MCompound, MOperationData_FIELDS)

public:
    ZAVREK_OPERATION_DATA_KINDS(ZAVREK_OPERATION_DATA_ACCESSORS)
};

} // namespace NProcess
