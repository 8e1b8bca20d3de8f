// The object factory's command members. They live with the command layer because they make commands
// and tasks; the registry itself is part of the object model.

#include "Reflection/MObjectFactory.h"

#include "Command/MCommand.h"
#include "Command/MCommandVector.h"
#include "Process/MTask.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MType.h"

namespace NReflection {

namespace {

// The first command the target holds whose type is, or derives from, the given type.
NCommand::MCommand::Shared heldCommandOf(const MObject::Shared& target, const MType::Shared& type)
{
    auto held = target->getCommands();
    if (!held)
        return nullptr;
    // Callers make sure that the target is not null. The first match in list order wins, and a
    // derived type counts as a match.
    for (const auto& command : held->getItems())
        if (command && command->getType() && command->getType()->is(type))
            return command;
    return nullptr;
}

// A new command of the type, bound to the target and the owner and initialised once bound.
NCommand::MCommand::Shared newCommandOf(const MType::Shared& type, const MObject::Shared& target,
                                        const MObject::Shared& owner)
{
    auto command = NCommand::MCommand::Cast(type->createObject());
    if (!command)
        return nullptr;
    command->setTarget(target);
    if (owner)
        command->setOwner(owner);
    // Has to follow setOwner: a project command looks up its project through the owner when it
    // initializes, and would otherwise not start observing the selection.
    command->initialize();
    return command;
}

} // namespace

// Null for an unknown type name as well as for the cases in which the overload by type gives none.
std::shared_ptr<NCommand::MCommand> MObjectFactory::createCommand(const MObject::Shared& target,
                                                                  const std::string& commandTypeName,
                                                                  const MObject::Shared& owner)
{
    auto type = findClass(commandTypeName);
    return type ? createCommand(target, type, owner) : nullptr;
}

std::shared_ptr<NCommand::MCommand> MObjectFactory::createCommand(const MObject::Shared& target,
                                                                  const std::shared_ptr<MType>& commandType,
                                                                  const MObject::Shared& owner)
{
    if (!commandType || !target)
        return nullptr;
    auto targetType = target->getType();
    // The target's type decides whether the command applies: without an association for the asked
    // type there is no command, even if that type exists. From here on the associated type is
    // used, not the asked one.
    auto associated = targetType ? targetType->getAssociateOfTypeRec(commandType) : nullptr;
    if (!associated || associated->isAbstract())
        return nullptr;
    // A held command is returned as it is: the target and owner are not set again and it is not
    // initialized again.
    if (auto held = heldCommandOf(target, associated))
        return held;
    return newCommandOf(associated, target, owner);
}

std::shared_ptr<NProcess::MTask> MObjectFactory::createCommandTask(const MObject::Shared& target,
                                                                   const std::string& commandTypeName,
                                                                   const MObject::Shared& owner)
{
    auto command = createCommand(target, commandTypeName, owner);
    return command ? NProcess::MTask::Create(command) : nullptr;
}

// Builds the list of commands for a target, one type at a time. The result is never null; it is
// empty when the target is null or has no command types.
std::shared_ptr<NCommand::MCommandVector> MObjectFactory::createCommands(const MObject::Shared& target,
                                                                         const MObject::Shared& owner)
{
    auto commands = NCommand::MCommandVector::Create();
    auto types = getCommandTypes(target);
    if (!types)
        return commands;
    for (const auto& type : types->getItems()) {
        if (!type || type->isAbstract())
            continue;
        // The target is not null here, because getCommandTypes gives no types for a null one.
        auto command = heldCommandOf(target, type);
        if (!command)
            command = newCommandOf(type, target, owner);
        if (!command)
            continue;
        auto variants = command->getCommandVariants();
        // Null and an empty vector differ: null adds the command itself, an empty vector adds
        // nothing. With one type without variants and another with three, the result holds four
        // commands.
        if (!variants) {
            commands->addItem(command);
            continue;
        }
        for (const auto& variant : variants->getItems()) {
            if (!variant)
                continue;
            // Variants replace their command in the list, so each is bound and initialized here in
            // the same order as a new command.
            variant->setTarget(target);
            if (owner)
                variant->setOwner(owner);
            variant->initialize();
            commands->addItem(variant);
        }
    }
    return commands;
}

std::shared_ptr<MTypeVector> MObjectFactory::getCommandTypes(const MObject::Shared& target)
{
    auto type = target ? target->getType() : nullptr;
    // Null, not an empty vector, for a missing target or a target without a type; callers have to
    // test for it.
    return type ? type->getAssociatesOfTypeRec(NCommand::MCommand::Class()) : nullptr;
}

} // namespace NReflection
