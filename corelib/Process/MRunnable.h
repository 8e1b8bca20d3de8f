#pragma once

#include "Process/MAtomicSlot.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MEntity.h"

#include <memory>
#include <string>

namespace NReflection {
class MContext;
}

namespace NProcess {

class MTask;
class MParameter;
class MParameterVector;
class MGroupParameter;
class MGroupParameterVector;

// Field types are named unqualified in the field lists: the name is the registered type name.
using NReflection::MBoolean;
using NReflection::MObject;

#define MRunnable_FIELDS(F, C)                                                                               \
    F(C, ATOMIC, Enabled, MBoolean)                                                                          \
    F(C, SCALAR, Locked, MBoolean)                                                                           \
    F(C, WEAK, Target, MObject)                                                                              \
    F(C, SCALAR, IsExpanded, MBoolean)

// Everything that runs as a task: operations, operation sequences and commands. Each public step of the run
// protocol wraps one protected hook; messages go into the task, never into the runnable. A runnable's
// parameters are its fields whose declared type is a parameter class, in field order.
//
// The run protocol runs on the thread of the task (a worker for background work) while the user interface
// may edit the runnable: Enabled and the parameter list are read atomically.
class MRunnable : public NReflection::MEntity
{
    ZAVREK_CLASS(MRunnable, NReflection::MEntity, MRunnable_FIELDS, MAtomicSlot<MParameterVector> Parameters;)
    ZAVREK_ATOMIC_FIELD_STORE

public:
    using TaskShared = std::shared_ptr<MTask>;
    using ParameterShared = std::shared_ptr<MParameter>;
    using ContextShared = std::shared_ptr<NReflection::MContext>;

    static Shared Create(const NReflection::MObject::Shared& target);

    bool initialize() override;

    virtual bool initialize(const TaskShared& task);
    virtual TaskShared createTask();
    virtual bool isActive(const TaskShared& task);
    virtual bool validate(const TaskShared& task);
    virtual bool execute(const TaskShared& task);
    virtual bool parameterChanged(const ParameterShared& parameter, const ContextShared& context);
    virtual bool isEnabled(const TaskShared& task);

    // Whether the calling thread is initializing this runnable. The flag is kept per thread: workers that
    // compose frames at once initialize the same operations, each for its own task, and a hook that
    // initializes its own runnable again is caught on its own thread.
    bool getIsInitializing() const;
    void setIsInitializing(bool on);

    // Built once, on first use, and kept: a parameter field set afterwards is not listed.
    std::shared_ptr<MParameterVector> getParameters();
    // These read the fields afresh and answer a new vector on every call.
    std::shared_ptr<MParameterVector> getParameters(const std::shared_ptr<NReflection::MType>& type);
    std::shared_ptr<MParameterVector> getParameters(const std::string& groupName);
    std::shared_ptr<MParameterVector> getParameters(const std::shared_ptr<MGroupParameter>& groupParameter);
    std::shared_ptr<MGroupParameterVector> getGroupParameters();
    uint64_t getParameterCount();
    ParameterShared getParameter(uint64_t index);
    ParameterShared getParameter(const std::string& name);
    bool setParameter(const std::string& name, const ParameterShared& parameter);
    bool setParameter(uint64_t index, const ParameterShared& parameter);

    bool isParameterReadOnly(const std::string& name);
    bool isParameterRequired(const std::string& name);
    bool isParameterHidden(const std::string& name);
    std::string getParameterLabel(const std::string& name);
    std::string getParameterDescription(const std::string& name);
    bool isParameterReadOnly(const ParameterShared& parameter);
    bool isParameterRequired(const ParameterShared& parameter);
    bool isParameterHidden(const ParameterShared& parameter);
    std::string getParameterLabel(const ParameterShared& parameter);
    std::string getParameterDescription(const ParameterShared& parameter);

    // Copies the parameter fields of the source into the fields of the same name of the destination;
    // true when at least one destination field was set or unset.
    static bool copyParameters(const std::shared_ptr<NReflection::MCompound>& source,
                               const std::shared_ptr<NReflection::MCompound>& destination,
                               bool duplicateValues, bool unsetMissing);

    void onItemSet(const std::string& key, const NReflection::MObject::Shared& oldItem,
                   const NReflection::MObject::Shared& newItem) override;
    bool handleChange(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, const std::string& key,
                      const NReflection::MObject::Shared& item) override;
    bool handleInsert(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, uint64_t position,
                      const std::string& key, const NReflection::MObject::Shared& item) override;
    bool handleRemove(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, const std::string& key,
                      const NReflection::MObject::Shared& item) override;

protected:
    virtual bool doInitialize(const TaskShared& task);
    virtual bool doIsActive(const TaskShared& task);
    virtual bool doValidate(const TaskShared& task);
    virtual bool doExecute(const TaskShared& task);
    virtual bool doParameterChanged(const ParameterShared& parameter, const ContextShared& context);

    // For a runnable that tells others of a change: the hook alone, without the public step around it.
    static bool callParameterChangedHook(MRunnable& runnable, const ParameterShared& parameter,
                                         const ContextShared& context)
    {
        return runnable.doParameterChanged(parameter, context);
    }
    static bool isParameterField(const std::shared_ptr<NReflection::MField>& field);
    bool fieldFlag(const std::string& name, const char* key);
    std::string fieldText(const std::string& name, const char* key);
};

} // namespace NProcess
