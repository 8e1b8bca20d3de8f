#pragma once

#include "Reflection/MObject.h"

#include <atomic>
#include <map>
#include <mutex>

namespace NCommand {
class MCommand;
class MCommandVector;
} // namespace NCommand

namespace NProcess {
class MTask;
}

namespace NReflection {

class MRuntime;
class MValidator;
class MContainerValidator;

// The one registry of reflected classes in the process: types by name, by id and in registration order.
// All registry operations work on the singleton's registry, whichever instance they are called on. The
// registry lock is recursive because building one class builds its parent and its field types first.
class MObjectFactory : public MObject
{
    // A copy shares only the object part; it starts with an empty registry of its own.
    ZAVREK_UNREGISTERED_CLASS(MObjectFactory, MObject)

public:
    ~MObjectFactory() override;

    static Shared Singleton();
    bool initialize() override;

    static std::shared_ptr<MType> createClass(const std::string& name, const std::string& parentName,
                                              MObjectCreator creator);
    static bool addClass(const std::shared_ptr<MType>& type);
    bool removeClass(const std::shared_ptr<MType>& type);
    static std::shared_ptr<MType> findClass(const std::string& name);
    // Counts the classes that left the registry: while it stays the same, a name found once still
    // names the same class.
    static uint64_t registryGeneration();
    static std::shared_ptr<MType> getClass(const std::string& name) { return findClass(name); }
    static std::shared_ptr<MType> findClassById(const std::string& id);
    static std::shared_ptr<MType> getClassById(const std::string& id) { return findClassById(id); }
    static std::shared_ptr<MType> getClass(uint64_t index);
    static uint64_t getClassCount();
    static std::shared_ptr<MField> createField(const std::shared_ptr<MType>& type, const std::string& name,
                                               const std::string& typeName, MFieldGetter getter,
                                               MFieldSetter setter);

    MObject::Shared createObject(const std::string& name);

    // Commands by type association (defined with the command layer). The command type found is the
    // first associate of the command kind on the target's type or, failing that, its nearest ancestor's;
    // an abstract one gives none. A target that holds commands of its own (a model) hands out its own.
    std::shared_ptr<NCommand::MCommand> createCommand(const MObject::Shared& target,
                                                      const std::string& commandTypeName,
                                                      const MObject::Shared& owner);
    std::shared_ptr<NCommand::MCommand> createCommand(const MObject::Shared& target,
                                                      const std::shared_ptr<MType>& commandType,
                                                      const MObject::Shared& owner);
    std::shared_ptr<NProcess::MTask> createCommandTask(const MObject::Shared& target,
                                                       const std::string& commandTypeName,
                                                       const MObject::Shared& owner);
    // Every command offered for the target, root-most ancestor's associations first; a command with
    // variants is offered as its variants.
    std::shared_ptr<NCommand::MCommandVector> createCommands(const MObject::Shared& target,
                                                             const MObject::Shared& owner);
    // The command types associated with the target's type and its ancestors, abstract ones included.
    static std::shared_ptr<MTypeVector> getCommandTypes(const MObject::Shared& target);

    // Validators: the validator type associated with the object's type or the nearest ancestor that has
    // one, else the plain validator classes.
    static std::shared_ptr<MType> getValidatorType(const MObject::Shared& object);
    static std::shared_ptr<MValidator> createValidator(const MObject::Shared& object);
    static std::shared_ptr<MContainerValidator> createContainerValidator(const MObject::Shared& container);

    // Defines the base types of the object model with notifications switched off, then the core
    // packages with their types; an empty runtime means the process's runtime.
    bool defineTypes(const std::shared_ptr<MRuntime>& runtime = nullptr);

    // Builds a class's type once, for the static Class of every reflected class. The parent class is
    // built first so that a type never misses its ancestor; a re-entrant call made while the class's
    // fields are defined gets the type already registered.
    static std::shared_ptr<MType> buildClass(std::shared_ptr<MType>& slot, std::atomic<bool>& ready,
                                             const char* name, const char* parentName,
                                             std::shared_ptr<MType> (*parentClass)(), MObjectCreator creator,
                                             void (*defineFields)(const std::shared_ptr<MType>&));

    // Guards the registry and the lazily built parts of the type records (field lists, defaults), so
    // that worker threads may read them while a class is still being built elsewhere.
    static std::recursive_mutex& registryMutex();

protected:
    void destroy() override;

private:
    std::map<std::string, std::shared_ptr<MType>> m_classes;
    std::map<std::string, std::shared_ptr<MType>> m_classesById;
    std::shared_ptr<MTypeVector> m_types;
};

} // namespace NReflection
