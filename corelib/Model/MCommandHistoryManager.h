#pragma once

#include "Reflection/MCompound.h"
#include "Reflection/MTypeCollection.h"

namespace NCommand {
class MCommand;
class MCommandVector;
} // namespace NCommand

namespace NModel {
class MApplication;
}

namespace NProcess {

// Field types are named unqualified in the field lists: the name is the registered type name.
using NModel::MApplication;
using NReflection::MStringObjectCollection;

#define MCommandHistoryManager_FIELDS(F, C)                                                                  \
    F(C, WEAK, Application, MApplication)                                                                    \
    F(C, OBJECT, HistoryMap, MStringObjectCollection)

// Short lists of commands that were carried out, one list per command type and oldest first, so that they
// can be offered again: the recent projects are the list of the open-project command. The application
// keeps one manager and stores it in the user's history file. Editing thread only.
//
// The command classes lie in the layer above the model: the bodies that reach them are in the command
// layer's source of this class.
class MCommandHistoryManager : public NReflection::MCompound
{
    ZAVREK_CLASS(MCommandHistoryManager, NReflection::MCompound, MCommandHistoryManager_FIELDS)

public:
    bool initialize() override;

    // The list filed under the name; an empty one is filed and answered when the name has none, or when
    // what is filed there (read from a file) is no command list.
    std::shared_ptr<NCommand::MCommandVector> getCommandHistory(const std::string& listName);
    // Records a deep copy of the command at the end of its type's list, after dropping the oldest entries
    // beyond the maximum; a command of the same name already listed is moved to the end instead. A maximum
    // of 0 keeps the list empty.
    void addCommand(const std::shared_ptr<NCommand::MCommand>& command, uint64_t maximum);
};

} // namespace NProcess
