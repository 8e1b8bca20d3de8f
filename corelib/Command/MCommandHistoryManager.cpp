// The members of the command history that reach the command classes, which lie above the model layer.

#include "Model/MCommandHistoryManager.h"

#include "Command/MCommand.h"
#include "Command/MCommandVector.h"
#include "Reflection/MType.h"

namespace NProcess {

using namespace NReflection;
using NCommand::MCommand;
using NCommand::MCommandVector;

// Never returns null: a missing map or list is created and stored on first use, so later calls
// with that name get the same list.
std::shared_ptr<MCommandVector> MCommandHistoryManager::getCommandHistory(const std::string& listName)
{
    auto map = getHistoryMap();
    if (!map) {
        map = MStringObjectCollection::Create();
        setHistoryMap(map);
    }
    auto item = map->getItem(listName);
    auto type = item ? item->getType() : nullptr;
    auto list = std::dynamic_pointer_cast<MCommandVector>(item);
    // An entry of another class fails this test and is replaced by an empty list under the same
    // name.
    if (list && type && type->is(MCommandVector::Class()))
        return list;
    list = MCommandVector::Create();
    map->setItem(listName, list);
    return list;
}

void MCommandHistoryManager::addCommand(const std::shared_ptr<MCommand>& command, uint64_t maximum)
{
    if (!command)
        return;
    // The history keeps a duplicate, so the caller's own command object is not the one stored.
    auto copy = std::dynamic_pointer_cast<MCommand>(command->duplicate(true));
    auto type = copy ? copy->getType() : nullptr;
    if (!type)
        return;
    // Each command type has its own list, found under the type's name.
    auto list = getCommandHistory(type->getNameValue());
    const uint64_t count = list->getItemCount();
    if (count >= maximum)
        for (uint64_t i = 0; i < count - maximum; ++i)
            list->removeItem(0);
    // With a maximum of 0 the loop above has emptied the list, and nothing is added.
    if (maximum == 0)
        return;
    const std::string name = copy->getNameValue();
    for (uint64_t i = 0; i < list->getItemCount(); ++i) {
        auto entry = list->getItem(i);
        if (entry && entry->getNameValue() == name) {
            // The end of the list is the newest place; moving the entry there avoids a second one
            // of that name.
            list->moveItem(i, list->getItemCount() - 1);
            return;
        }
    }
    list->addItem(copy);
}

} // namespace NProcess
