#include "Command/MCommand.h"
#include "Command/MCommandVector.h"
#include "Model/MCommandHistoryManager.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectCollection.h"
#include "Reflection/MString.h"
#include "Reflection/MTypeCollection.h"

#include <gtest/gtest.h>

using namespace NReflection;
using NCommand::MCommand;
using NCommand::MCommandVector;
using NProcess::MCommandHistoryManager;

namespace CommandHistoryTestTypes {

#define HistoryOpen_FIELDS(F, C) F(C, SCALAR, FilePath, MString)

// Stands for the open-project command: a file path under a name made of the type and the path.
class HistoryOpen : public MCommand
{
    ZAVREK_CLASS(HistoryOpen, MCommand, HistoryOpen_FIELDS)
};

class HistorySave : public MCommand
{
    ZAVREK_CLASS(HistorySave, MCommand, ZAVREK_NO_FIELDS)
};

ZAVREK_DEFINE_CLASS(HistoryOpen, "MCommand", HistoryOpen_FIELDS)
ZAVREK_DEFINE_CLASS(HistorySave, "MCommand", ZAVREK_NO_FIELDS)

} // namespace CommandHistoryTestTypes

using namespace CommandHistoryTestTypes;

namespace {

std::shared_ptr<HistoryOpen> openCommand(const std::string& path)
{
    auto command = HistoryOpen::Create();
    command->setNameValue("HistoryOpen:" + path);
    command->setFilePathValue(path);
    return command;
}

std::vector<std::string> entryPaths(const std::shared_ptr<MCommandVector>& list)
{
    std::vector<std::string> paths;
    for (const auto& entry : list->getItems())
        paths.push_back(entry ? std::static_pointer_cast<HistoryOpen>(entry)->getFilePathValue() : "<empty>");
    return paths;
}

} // namespace

TEST(CommandHistoryTest, RecordsCopiesPerCommandType)
{
    auto history = MCommandHistoryManager::Create();
    ASSERT_TRUE(history->getHistoryMap());
    auto command = openCommand("/p/a.tarne");
    history->addCommand(command, 10);
    history->addCommand(HistorySave::Create(), 10);
    history->addCommand(nullptr, 10);

    auto opened = history->getCommandHistory("HistoryOpen");
    ASSERT_EQ(opened->getItemCount(), 1u);
    EXPECT_NE(opened->getItem(0), command);
    EXPECT_EQ(entryPaths(opened), std::vector<std::string>{"/p/a.tarne"});
    // The copy does not follow the command afterwards.
    command->setFilePathValue("/elsewhere");
    EXPECT_EQ(entryPaths(opened), std::vector<std::string>{"/p/a.tarne"});
    EXPECT_EQ(history->getCommandHistory("HistorySave")->getItemCount(), 1u);
    EXPECT_EQ(history->getHistoryMap()->getItemCount(), 2u);
}

TEST(CommandHistoryTest, RecordingAgainMovesTheEntryToTheEnd)
{
    auto history = MCommandHistoryManager::Create();
    history->addCommand(openCommand("/a"), 10);
    history->addCommand(openCommand("/b"), 10);
    auto second = openCommand("/a");
    second->setDescriptionValue("new content");
    history->addCommand(second, 10);
    auto list = history->getCommandHistory("HistoryOpen");
    EXPECT_EQ(entryPaths(list), (std::vector<std::string>{"/b", "/a"}));
    // The entry kept is the earlier copy.
    EXPECT_EQ(list->getItem(1)->getDescriptionValue(), "");
    // Names differing in letter case are two entries.
    history->addCommand(openCommand("/B"), 10);
    EXPECT_EQ(list->getItemCount(), 3u);
}

TEST(CommandHistoryTest, TheListIsTrimmedBeforeEachRecording)
{
    auto history = MCommandHistoryManager::Create();
    for (int i = 0; i < 12; ++i)
        history->addCommand(openCommand("/f" + std::to_string(i)), 10);
    auto list = history->getCommandHistory("HistoryOpen");
    std::vector<std::string> expected;
    for (int i = 1; i < 12; ++i)
        expected.push_back("/f" + std::to_string(i));
    EXPECT_EQ(entryPaths(list), expected);

    // A full list drops its oldest entry first, so the file of that entry comes back at the end.
    history->addCommand(openCommand("/f1"), 10);
    expected.erase(expected.begin());
    expected.push_back("/f1");
    EXPECT_EQ(entryPaths(list), expected);

    history->addCommand(openCommand("/x"), 0);
    EXPECT_EQ(list->getItemCount(), 0u);
}

TEST(CommandHistoryTest, ListsAreMadeOnDemandAndForeignEntriesReplaced)
{
    auto history = MCommandHistoryManager::Create();
    auto list = history->getCommandHistory("COpenModel");
    EXPECT_EQ(list->getItemCount(), 0u);
    EXPECT_EQ(history->getCommandHistory("COpenModel"), list);
    // Something other than a command list under the name (as a file may hold) gives way to an empty list.
    history->getHistoryMap()->setItem("Foreign", MString::Create("not a list"));
    auto replaced = history->getCommandHistory("Foreign");
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->getItemCount(), 0u);
    EXPECT_EQ(history->getHistoryMap()->getItem("Foreign"), replaced);
}
