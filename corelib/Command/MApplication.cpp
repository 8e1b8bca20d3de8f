// The members of the application that reach the command classes, which lie above the model layer.

#include "Model/MApplication.h"

#include "Command/MCommand.h"
#include "Command/MCommandVector.h"
#include "Reflection/MType.h"

namespace NModel {

using namespace NReflection;

std::shared_ptr<NCommand::MCommandVector> MApplication::getCommands()
{
    auto commands = NCommand::MCommandVector::Create();
    auto type = getType();
    if (!type)
        return commands;
    for (const auto& associate : type->getAssociateValues()) {
        if (!associate || !associate->is(NCommand::MCommand::Class()))
            continue;
        if (auto command = std::dynamic_pointer_cast<NCommand::MCommand>(associate->createObject()))
            commands->addItem(command);
    }
    return commands;
}

} // namespace NModel
