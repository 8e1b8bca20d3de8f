#pragma once

#include "Process/Forward.h"
#include "Reflection/MCompound.h"
#include "Reflection/MType.h"

#include <memory>
#include <string>

namespace NReflection {
class MObjectSet;
}

namespace NProcess {

class MOperation;

// The parameter kinds a definition hands to a hook of their own, in the order a parameter's class is
// tested. Labels, ranges, rectangles and curves have no hook.
#define ZAVREK_DEFINED_PARAMETER_KINDS(X)                                                                    \
    X(Integer)                                                                                               \
    X(Long)                                                                                                  \
    X(Boolean)                                                                                               \
    X(Button)                                                                                                \
    X(Double)                                                                                                \
    X(Float)                                                                                                 \
    X(String)                                                                                                \
    X(Text)                                                                                                  \
    X(File)                                                                                                  \
    X(Directory)                                                                                             \
    X(StringChoice)                                                                                          \
    X(ObjectChoice)                                                                                          \
    X(Color)                                                                                                 \
    X(Size)                                                                                                  \
    X(Position)

#define ZAVREK_DEFINE_PARAMETER_HOOK(Kind)                                                                   \
    virtual bool define##Kind##Parameter(const std::shared_ptr<M##Kind##Parameter>& parameter,               \
                                         const std::shared_ptr<MGroupParameter>& group);

// Describes the parameters of one operation type to a subclass: a walk over the parameters of the type's
// default operation, once each, in field order, entering groups, calling one hook per parameter class.
// It also answers questions about single parameters by asking that default operation (never an
// operation of a document). The hooks of this class do nothing and answer false.
class MParameterDefinition : public NReflection::MCompound
{
    ZAVREK_CLASS(MParameterDefinition, NReflection::MCompound, ZAVREK_NO_FIELDS,
                 std::weak_ptr<NReflection::MType> OperationType;)

public:
    using ParameterShared = std::shared_ptr<MParameter>;
    using GroupShared = std::shared_ptr<MGroupParameter>;

    std::shared_ptr<NReflection::MType> getOperationType() const;
    // Recorded and told of like a field, though it is none.
    bool setOperationType(const std::shared_ptr<NReflection::MType>& type);

    uint64_t getParameterCount() const;
    ParameterShared getParameter(const std::string& name) const;
    ParameterShared getParameter(uint64_t position) const;
    std::string getParameterLabel(const std::string& name) const;
    std::string getParameterLabel(const ParameterShared& parameter) const;
    std::string getParameterDescription(const std::string& name) const;
    std::string getParameterDescription(const ParameterShared& parameter) const;
    bool isParameterReadOnly(const std::string& name) const;
    bool isParameterReadOnly(const ParameterShared& parameter) const;
    bool isParameterRequired(const std::string& name) const;
    bool isParameterRequired(const ParameterShared& parameter) const;
    bool isParameterHidden(const std::string& name) const;
    bool isParameterHidden(const ParameterShared& parameter) const;
    // The first parameter in field order whose label (description) is exactly the text.
    ParameterShared findParameterByLabel(const std::string& label) const;
    ParameterShared findParameterByDescription(const std::string& description) const;

    // The walk: start, every parameter (a group with its start, group and end calls around its members),
    // end. True when every parameter was described; a parameter met again is not described twice, so a
    // member whose field comes before its group's is described at the top level only.
    virtual bool defineParameters();

protected:
    virtual bool defineParametersStart();
    virtual bool defineParametersEnd();
    virtual bool defineGroupStart(const GroupShared& group);
    virtual bool defineGroupEnd(const GroupShared& group);
    virtual bool defineGroupParameter(const GroupShared& group, const GroupShared& parentGroup);
    ZAVREK_DEFINED_PARAMETER_KINDS(ZAVREK_DEFINE_PARAMETER_HOOK)

private:
    std::shared_ptr<MOperation> getOperationDefault() const;
    bool defineParameter(ParameterShared parameter, GroupShared group,
                         const std::shared_ptr<NReflection::MObjectSet>& described);
    template <class Test> ParameterShared findParameter(Test test) const;
};

#undef ZAVREK_DEFINE_PARAMETER_HOOK

} // namespace NProcess
