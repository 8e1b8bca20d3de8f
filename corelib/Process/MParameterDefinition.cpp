/*
 * Walks the parameters of an operation type's default operation, handing each to the hook for its
 * class, and answers questions about single parameters from the same operation. Everything starts
 * at getOperationDefault, so setOperationType has to come first: until then counts are 0, lookups
 * are null and a walk makes only its start and end calls. Questions asked with a parameter reduce
 * to questions by name. One set of parameters already met is shared by the whole recursion, so
 * that groups do not cause repeats.
 */
#include "Process/MParameterDefinition.h"

#include "Process/MBooleanParameter.h"
#include "Process/MButtonParameter.h"
#include "Process/MColorParameter.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MFloatParameter.h"
#include "Process/MGroupParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MLongParameter.h"
#include "Process/MObjectChoiceParameter.h"
#include "Process/MOperation.h"
#include "Process/MParameterVector.h"
#include "Process/MPositionParameter.h"
#include "Process/MSizeParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Process/MStringParameter.h"
#include "Process/MTextParameter.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBitField.h"
#include "Reflection/MObjectSet.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MParameterDefinition, "MCompound", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);)

std::shared_ptr<MType> MParameterDefinition::getOperationType() const
{
    // The type is held weakly, so this answers null once nothing else keeps the type alive, just
    // as before one was set.
    return getPrivateMParameterDefinition()->OperationType.lock();
}

bool MParameterDefinition::setOperationType(const std::shared_ptr<MType>& type)
{
    return MFieldStore::reference(*this, "OperationType", getPrivateMParameterDefinition()->OperationType,
                                  type);
}

std::shared_ptr<MOperation> MParameterDefinition::getOperationDefault() const
{
    // The cast gives null when the type's default is not an operation, and callers treat that like
    // a missing type.
    auto type = getOperationType();
    return type ? std::dynamic_pointer_cast<MOperation>(type->getDefault()) : nullptr;
}

uint64_t MParameterDefinition::getParameterCount() const
{
    auto operation = getOperationDefault();
    return operation ? operation->getParameterCount() : 0;
}

MParameterDefinition::ParameterShared MParameterDefinition::getParameter(const std::string& name) const
{
    auto operation = getOperationDefault();
    return operation ? operation->getParameter(name) : nullptr;
}

MParameterDefinition::ParameterShared MParameterDefinition::getParameter(uint64_t position) const
{
    auto operation = getOperationDefault();
    return operation ? operation->getParameter(position) : nullptr;
}

namespace {

std::string nameOf(const MParameterDefinition::ParameterShared& parameter)
{
    // A null parameter yields an empty name, so the overloads that take a parameter need no null
    // check of their own.
    return parameter ? parameter->getNameValue() : std::string();
}

// A question about a parameter of that name that the operation has; the neutral answer otherwise.
template <class R, class Ask>
R askOperation(const std::shared_ptr<MOperation>& operation, const std::string& name, Ask ask)
{
    if (!operation || !operation->getParameter(name))
        return R();
    // Reached only for a name the operation has. Otherwise R() has answered: an empty string for
    // labels and descriptions, false for the flags.
    return ask(*operation);
}

} // namespace

std::string MParameterDefinition::getParameterLabel(const std::string& name) const
{
    return askOperation<std::string>(getOperationDefault(), name, [&](MOperation& operation) {
        return operation.getParameterLabel(name);
    });
}

std::string MParameterDefinition::getParameterLabel(const ParameterShared& parameter) const
{
    return getParameterLabel(nameOf(parameter));
}

std::string MParameterDefinition::getParameterDescription(const std::string& name) const
{
    return askOperation<std::string>(getOperationDefault(), name, [&](MOperation& operation) {
        return operation.getParameterDescription(name);
    });
}

std::string MParameterDefinition::getParameterDescription(const ParameterShared& parameter) const
{
    return getParameterDescription(nameOf(parameter));
}

bool MParameterDefinition::isParameterReadOnly(const std::string& name) const
{
    return askOperation<bool>(getOperationDefault(), name,
                              [&](MOperation& operation) { return operation.isParameterReadOnly(name); });
}

bool MParameterDefinition::isParameterReadOnly(const ParameterShared& parameter) const
{
    return isParameterReadOnly(nameOf(parameter));
}

bool MParameterDefinition::isParameterRequired(const std::string& name) const
{
    return askOperation<bool>(getOperationDefault(), name,
                              [&](MOperation& operation) { return operation.isParameterRequired(name); });
}

bool MParameterDefinition::isParameterRequired(const ParameterShared& parameter) const
{
    return isParameterRequired(nameOf(parameter));
}

bool MParameterDefinition::isParameterHidden(const std::string& name) const
{
    return askOperation<bool>(getOperationDefault(), name,
                              [&](MOperation& operation) { return operation.isParameterHidden(name); });
}

bool MParameterDefinition::isParameterHidden(const ParameterShared& parameter) const
{
    return isParameterHidden(nameOf(parameter));
}

template <class Test>
MParameterDefinition::ParameterShared MParameterDefinition::findParameter(Test test) const
{
    // The count is read on every step, as the list may change under a subclass's hooks.
    for (uint64_t i = 0; i < getParameterCount(); ++i)
        if (auto parameter = getParameter(i))
            if (test(parameter))
                return parameter;
    return nullptr;
}

MParameterDefinition::ParameterShared
MParameterDefinition::findParameterByLabel(const std::string& label) const
{
    // Each candidate's label is fetched through its name, not from the parameter object. A search
    // for an empty text therefore finds the first parameter without a label.
    return findParameter(
        [&](const ParameterShared& parameter) { return getParameterLabel(parameter) == label; });
}

MParameterDefinition::ParameterShared
MParameterDefinition::findParameterByDescription(const std::string& description) const
{
    return findParameter(
        [&](const ParameterShared& parameter) { return getParameterDescription(parameter) == description; });
}

bool MParameterDefinition::defineParameters()
{
    // Unshared: a walk's set adopts nothing and records nothing.
    auto described = std::make_shared<MObjectSet>();
    (void)defineParametersStart();
    // Starts as true, so an operation without parameters counts as described. A failure is only
    // noted and the walk goes on, so one undescribed parameter does not hide the later ones.
    bool result = true;
    for (uint64_t i = 0; i < getParameterCount(); ++i)
        if (auto parameter = getParameter(i))
            if (!defineParameter(parameter, nullptr, described))
                result = false;
    (void)defineParametersEnd();
    return result;
}

bool MParameterDefinition::defineParameter(ParameterShared parameter, GroupShared group,
                                           const std::shared_ptr<MObjectSet>& described)
{
    auto operation = getOperationDefault();
    if (!parameter || !described || !operation)
        return false;
    // A repeat answers true even if the first meeting failed; that failure is already in the
    // result of the call that met it first.
    if (described->hasValue(parameter))
        return true;
    (void)described->insertValue(parameter);
    auto type = parameter->getType();
    if (!type)
        return false;
    // The group was marked as met before its members are entered, so groups that contain each
    // other cannot recurse without end.
    if (type->is(MGroupParameter::Class())) {
        auto inner = std::static_pointer_cast<MGroupParameter>(parameter);
        (void)defineGroupStart(inner);
        (void)defineGroupParameter(inner, group);
        bool result = true;
        // For a top-level group G with members A and B the calls are start(G), group(G, null), A
        // with G, B with G, end(G). If the outer loop later reaches A, the set makes it skip A.
        // Only the members decide the group's answer, and a null or empty list gives true.
        auto members = operation->getParameters(inner);
        for (uint64_t i = 0; members && i < members->getItemCount(); ++i)
            if (auto member = members->getItem(i))
                if (!defineParameter(member, inner, described))
                    result = false;
        (void)defineGroupEnd(inner);
        return result;
    }
// The tests run in the order of the kind list, and the first match returns its hook's answer. The
// class test is what makes the static cast valid. A class that matches no kind falls through to
// false, which turns the whole walk's result to false.
#define ZAVREK_DISPATCH_PARAMETER(Kind)                                                                      \
    if (type->is(M##Kind##Parameter::Class()))                                                               \
        return define##Kind##Parameter(std::static_pointer_cast<M##Kind##Parameter>(parameter), group);
    ZAVREK_DEFINED_PARAMETER_KINDS(ZAVREK_DISPATCH_PARAMETER)
#undef ZAVREK_DISPATCH_PARAMETER
    return false;
}

bool MParameterDefinition::defineParametersStart()
{
    // The walk ignores this answer, as it does those of the end and group hooks, so false here
    // does not make defineParameters fail.
    return false;
}

bool MParameterDefinition::defineParametersEnd()
{
    return false;
}

bool MParameterDefinition::defineGroupStart(const GroupShared&)
{
    return false;
}

bool MParameterDefinition::defineGroupEnd(const GroupShared&)
{
    return false;
}

bool MParameterDefinition::defineGroupParameter(const GroupShared&, const GroupShared&)
{
    return false;
}

// Unlike the start, end and group hooks, these have answers that count: a subclass that leaves the
// Color hook as it is gets false from a walk that meets a color parameter, though the other
// parameters are still described.
#define ZAVREK_EMPTY_PARAMETER_HOOK(Kind)                                                                    \
    bool MParameterDefinition::define##Kind##Parameter(const std::shared_ptr<M##Kind##Parameter>&,           \
                                                       const GroupShared&)                                   \
    {                                                                                                        \
        return false;                                                                                        \
    }
ZAVREK_DEFINED_PARAMETER_KINDS(ZAVREK_EMPTY_PARAMETER_HOOK)
#undef ZAVREK_EMPTY_PARAMETER_HOOK

} // namespace NProcess
