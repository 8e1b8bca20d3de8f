// The members of the project model that reach the command classes, which lie above the model layer.

#include "Model/MModel.h"

#include "Command/MCommandVector.h"
#include "Reflection/ClassDefinition.h"

namespace NModel {

ZAVREK_DEFINE_MEMBERS(MModel_COMMAND_MEMBERS, MModel)

std::shared_ptr<NCommand::MCommandVector> MModel::newCommandVector()
{
    return NCommand::MCommandVector::Create();
}

std::shared_ptr<NCommand::MCommandVector> MModel::getCommands()
{
    return getModelCommands();
}

} // namespace NModel
