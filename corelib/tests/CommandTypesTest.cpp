/*
 * Tests how commands are found for a target, how delegating commands pass work on, and how the
 * file commands treat paths and remembered folders. Small target and command classes are joined by
 * type associations, which are set up when a class's type object is built; the register functions
 * therefore run before the factory or a delegator is asked. For the save commands the order is
 * target, initialisation, path, validation, because the accepted extensions come from the target's
 * type and validation completes the path with them.
 */
#include "ScratchFolder.h"

#include "Command/CFileCommands.h"
#include "Command/CGenericCommands.h"
#include "Command/MCommandController.h"
#include "Command/MCommandVector.h"
#include "Process/ApplicationServices.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MContext.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"

#include <gtest/gtest.h>

#include <fstream>

using namespace NReflection;
using namespace NCommand;
using NProcess::MTask;

namespace {

// Targets and commands of the test's own, joined by type associations.
class CmdTestTarget : public MCompound
{
    ZAVREK_CLASS(CmdTestTarget, MCompound, ZAVREK_NO_FIELDS)
};
ZAVREK_DEFINE_CLASS(CmdTestTarget, "MCompound", ZAVREK_NO_FIELDS)

class CmdTestChild : public CmdTestTarget
{
    // Has no associations with CmdTestRoot or CmdTestAbstract itself; it gets them through its
    // base class, which the listing test relies on.
    ZAVREK_CLASS(CmdTestChild, CmdTestTarget, ZAVREK_NO_FIELDS)
};
ZAVREK_DEFINE_CLASS(CmdTestChild, "CmdTestTarget", ZAVREK_NO_FIELDS)

// A target that holds commands of its own, as a model does.
class CmdTestHolder : public MCompound
{
    ZAVREK_CLASS(CmdTestHolder, MCompound, ZAVREK_NO_FIELDS)

public:
    // Public so that a test can put a command in and then check that the factory gives back this
    // very object.
    std::shared_ptr<MCommandVector> held = MCommandVector::Create();
    std::shared_ptr<MCommandVector> getCommands() override { return held; }
};
ZAVREK_DEFINE_CLASS(CmdTestHolder, "MCompound", ZAVREK_NO_FIELDS)

class CmdTestRoot : public MCommand
{
    ZAVREK_CLASS(CmdTestRoot, MCommand, ZAVREK_NO_FIELDS)

public:
    // Counts calls of the initialize without a task, which the factory test reads after a command
    // has been made.
    int initializations = 0;
    bool initialize() override
    {
        ++initializations;
        return MCommand::initialize();
    }
};
ZAVREK_DEFINE_CLASS(CmdTestRoot, "MCommand", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(CmdTestTarget::Class());
                    type->addBidirectionalAssociate(CmdTestHolder::Class());)

class CmdTestAbstract : public MCommand
{
    ZAVREK_CLASS(CmdTestAbstract, MCommand, ZAVREK_NO_FIELDS)
};
// Associated with the target like an ordinary command, so only the abstract bit keeps the factory
// from making it.
ZAVREK_DEFINE_CLASS(CmdTestAbstract, "MCommand", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);
                    type->addBidirectionalAssociate(CmdTestTarget::Class());)

class CmdTestChildOnly : public MCommand
{
    ZAVREK_CLASS(CmdTestChildOnly, MCommand, ZAVREK_NO_FIELDS)
};
ZAVREK_DEFINE_CLASS(CmdTestChildOnly, "MCommand", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(CmdTestChild::Class());)

class CmdTestVariants : public MCommand
{
    ZAVREK_CLASS(CmdTestVariants, MCommand, ZAVREK_NO_FIELDS)

public:
    // Each call builds a new list of two plain commands, told apart only by their names.
    std::shared_ptr<MCommandVector> getCommandVariants() override
    {
        auto variants = MCommandVector::Create();
        for (const char* name : {"first", "second"}) {
            auto variant = MCommand::Create();
            variant->setNameValue(name);
            variants->addItem(variant);
        }
        return variants;
    }
};
ZAVREK_DEFINE_CLASS(CmdTestVariants, "MCommand", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(CmdTestChild::Class());)

std::vector<std::string> namesOf(const std::shared_ptr<MCommandVector>& commands)
{
    // A null entry becomes a visible text, so a hole in the list fails the comparison instead of
    // crashing the test.
    std::vector<std::string> names;
    for (const auto& command : commands->getItems())
        names.push_back(command ? command->getNameValue() : "<null>");
    return names;
}

// The calls matter for their effect, not their results: building a type object registers the type
// and its associations. Repeating this in each test does no harm, as a type is built once.
void registerFactoryTypes()
{
    CmdTestTarget::Class();
    CmdTestChild::Class();
    CmdTestHolder::Class();
    CmdTestRoot::Class();
    CmdTestAbstract::Class();
    CmdTestChildOnly::Class();
    CmdTestVariants::Class();
}

} // namespace

TEST(CommandFactory, CreatesTheAssociatedCommandBoundToTargetAndOwner)
{
    registerFactoryTypes();
    auto factory = MObjectFactory::Singleton();
    // CmdTestRoot is associated with the base class of this target, so finding the command shows
    // that associations are inherited.
    auto target = CmdTestChild::Create();
    auto owner = CmdTestTarget::Create();

    auto command = factory->createCommand(target, "CmdTestRoot", owner);
    ASSERT_TRUE(command);
    EXPECT_EQ(command->getType(), CmdTestRoot::Class());
    EXPECT_EQ(command->getTarget(), target);
    EXPECT_EQ(command->getOwner(), owner);
    // Initialisation without a task has run twice by the time the factory hands the command out,
    // so code in it must bear being repeated.
    EXPECT_EQ(CmdTestRoot::Cast(command)->initializations, 2);

    auto task = factory->createCommandTask(target, "CmdTestRoot", owner);
    ASSERT_TRUE(task);
    EXPECT_EQ(task->getRunnable()->getType(), CmdTestRoot::Class());
    // An unknown command name gives no task at all, rather than a task without a command.
    EXPECT_FALSE(factory->createCommandTask(target, "NoSuchCommand", owner));
}

TEST(CommandFactory, RefusesNullAbstractAndUnassociatedRequests)
{
    registerFactoryTypes();
    auto factory = MObjectFactory::Singleton();
    auto target = CmdTestTarget::Create();
    EXPECT_FALSE(factory->createCommand(nullptr, CmdTestRoot::Class(), nullptr));
    // The empty pointer is written with its type to select the overload that takes a type and not
    // the one that takes a name.
    EXPECT_FALSE(factory->createCommand(target, std::shared_ptr<MType>(), nullptr));
    EXPECT_FALSE(factory->createCommand(target, "", nullptr));
    EXPECT_FALSE(factory->createCommand(target, CmdTestAbstract::Class(), nullptr));
    // Only the child type is associated with this command.
    EXPECT_FALSE(factory->createCommand(target, CmdTestChildOnly::Class(), nullptr));
}

TEST(CommandFactory, HandsOutTheCommandsATargetHolds)
{
    registerFactoryTypes();
    auto factory = MObjectFactory::Singleton();
    auto holder = CmdTestHolder::Create();
    auto own = CmdTestRoot::Create();
    holder->held->addItem(own);
    // Asked twice on purpose: both calls return the held object, where a target without commands
    // of its own would get a new one.
    EXPECT_EQ(factory->createCommand(holder, CmdTestRoot::Class(), nullptr), own);
    EXPECT_EQ(factory->createCommand(holder, CmdTestRoot::Class(), nullptr), own);
    // A held command that was never bound acts on its holder.
    EXPECT_EQ(own->getTarget(), holder);
}

TEST(CommandFactory, ListsCommandsRootMostFirstWithVariantsInPlaceAndNoAbstractKinds)
{
    registerFactoryTypes();
    auto factory = MObjectFactory::Singleton();
    auto target = CmdTestChild::Create();
    // The command of the base type CmdTestTarget comes first, then those of CmdTestChild.
    // CmdTestVariants is not listed itself: its two variants stand in its place. CmdTestAbstract
    // is left out.
    auto commands = factory->createCommands(target, nullptr);
    EXPECT_EQ(namesOf(commands),
              (std::vector<std::string>{"CmdTestRoot", "CmdTestChildOnly", "first", "second"}));
    // Holds for the variants as well, although they were created without a target.
    for (const auto& command : commands->getItems())
        EXPECT_EQ(command->getTarget(), target);

    auto types = MObjectFactory::getCommandTypes(target);
    ASSERT_TRUE(types);
    // The list of types does contain the abstract command; it is left out only when commands are
    // made.
    EXPECT_TRUE(types->containsType(CmdTestAbstract::Class()));
    EXPECT_FALSE(MObjectFactory::getCommandTypes(nullptr));
}

TEST(CommandTypes, AreBuiltOnceWithTheirActionsAndFields)
{
    // Two calls give the same type object, which is what allows types to be compared by pointer in
    // these tests.
    EXPECT_EQ(CSaveFile::Class(), CSaveFile::Class());
    EXPECT_TRUE(CDelegateCommand::Class()->isAbstract());
    EXPECT_FALSE(COpenFile::Class()->isAbstract());
    // Pairs a command type with the name of the interface action that runs it. Both save commands
    // share one action, and types without a special one use the general one.
    struct Expected
    {
        std::shared_ptr<MType> type;
        const char* action;
    };
    for (const auto& row :
         {Expected{CNewObject::Class(), "WAction"}, Expected{COpenFile::Class(), "WOpenFile"},
          Expected{COpenFiles::Class(), "WOpenFiles"}, Expected{COpenDir::Class(), "WOpenDir"},
          Expected{COpenDirs::Class(), "WOpenDirs"}, Expected{CSaveFile::Class(), "WSaveFile"},
          Expected{CSaveFileAs::Class(), "WSaveFile"}, Expected{CProcess::Class(), "WAction"},
          Expected{CPrint::Class(), "WAction"}, Expected{CTransactionCommand::Class(), "WAction"},
          Expected{CCheckableCommand::Class(), "WAction"}, Expected{CDelegateCommand::Class(), "WAction"}}) {
        // Names the type in a failure message, since the checks in this loop share the same lines
        // for all rows.
        SCOPED_TRACE(row.type->getNameValue());
        EXPECT_EQ(decorationText(row.type, Attribute::UIAction), row.action);
        EXPECT_EQ(decorationText(row.type, Attribute::UIIcon), "icons/command.png");
        EXPECT_FALSE(row.type->getDecoration(Attribute::InfoLabel));
    }
    // Only the own fields are declared; the save command's extensions are no fields.
    EXPECT_EQ(CSaveFile::Class()->getDeclaredFieldDefs()->getItemCount(), 2u);
    EXPECT_TRUE(CSaveFile::Class()->getFieldDef("FilePath"));
    EXPECT_TRUE(CSaveFile::Class()->getFieldDef("FileFilters"));
    EXPECT_FALSE(CSaveFile::Class()->getFieldDef("Extensions"));
    EXPECT_FALSE(CSaveFile::Class()->getFieldDef("DefaultExtension"));
    // The type declares nothing itself, yet the next line finds "FilePath": a lookup by name also
    // searches the base types, while the declared list does not.
    EXPECT_EQ(CSaveFileAs::Class()->getDeclaredFieldDefs()->getItemCount(), 0u);
    EXPECT_TRUE(CSaveFileAs::Class()->getFieldDef("FilePath"));
    EXPECT_TRUE(COpenFiles::Class()->getFieldDef("Files"));
    EXPECT_TRUE(CCheckableCommand::Class()->getFieldDef("_State"));
    EXPECT_TRUE(CTransactionCommand::Class()->getFieldDef("ObjectType"));
}

TEST(CommandTypes, NewCommandsStartWithEmptyFields)
{
    // List fields start as empty lists that can be filled at once, as the folder test does further
    // down. Fields for a single value start as null.
    auto files = COpenFiles::Create();
    ASSERT_TRUE(files->getFiles());
    EXPECT_TRUE(files->getFiles()->empty());
    EXPECT_FALSE(files->getFilePath());
    ASSERT_TRUE(COpenDirs::Create()->getDirs());
    EXPECT_FALSE(COpenFile::Create()->getFilePath());
    EXPECT_FALSE(COpenFile::Create()->getFileFilters());
    EXPECT_FALSE(CSaveFile::Create()->getExtensions());
    EXPECT_FALSE(CCheckableCommand::Create()->get_State());
}

TEST(CheckableCommand, TogglesItsState)
{
    auto command = CCheckableCommand::Create();
    // The state field is null in a new command, and that reads as false, so the first toggle gives
    // true.
    EXPECT_FALSE(command->getState());
    command->toggleState();
    EXPECT_TRUE(command->getState());
    command->toggleState();
    EXPECT_FALSE(command->getState());
}

TEST(GenericCommands, TypedBasesSucceedAndChangeNothing)
{
    // The vector holds base pointers, so that four different command classes can go through the
    // same checks.
    for (const MCommand::Shared& command : std::vector<MCommand::Shared>{
             CNewObject::Create(), CProcess::Create(), CPrint::Create(), CTransactionCommand::Create()}) {
        auto task = MTask::Create(command);
        EXPECT_TRUE(command->isActive(task));
        EXPECT_TRUE(command->validate(task));
        EXPECT_TRUE(task->execute());
        EXPECT_FALSE(task->hasMessages());
    }
}

TEST(CommandController, SetCommandWithoutTaskChangesNothing)
{
    auto controller = MCommandController::Create();
    controller->setCommand(MCommand::Create());
    EXPECT_FALSE(controller->getTask());
}

namespace {

// A command kind, a concrete command of it, and items that associate either the concrete command or a
// plain kind directly.
class DelegTestKind : public MCommand
{
    // Made abstract below, so a delegator that asks for this kind has to find a concrete command
    // derived from it.
    ZAVREK_CLASS(DelegTestKind, MCommand, ZAVREK_NO_FIELDS)
};
ZAVREK_DEFINE_CLASS(DelegTestKind, "MCommand", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);)

class DelegTestImpl : public DelegTestKind
{
    ZAVREK_CLASS(DelegTestImpl, DelegTestKind, ZAVREK_NO_FIELDS)

public:
    // Static because the delegator makes the command itself, and a test has no object to read a
    // member from.
    static int executions;

protected:
    bool doValidate(const TaskShared& task) override
    {
        // Puts the target's identifier into the message, so a test can see which object the
        // command really worked on.
        task->addWarning("checked " + getTarget()->getStringId());
        return true;
    }
    bool doExecute(const TaskShared& task) override
    {
        // Counts, reports and fails, so one run shows that the command was reached, that its error
        // was handed on and that its false result came back.
        ++executions;
        task->addError("Could not do it");
        return false;
    }
};
int DelegTestImpl::executions = 0;

// Declared ahead of the definition of DelegTestImpl, whose association code needs this class.
class DelegTestItem : public MCompound
{
    ZAVREK_CLASS(DelegTestItem, MCompound, ZAVREK_NO_FIELDS)
};
ZAVREK_DEFINE_CLASS(DelegTestItem, "MCompound", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(DelegTestImpl, "DelegTestKind", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(DelegTestItem::Class());)

class DelegTestPlainKind : public MCommand
{
    // Not abstract, and associated with its item directly, so the kind asked for is itself the
    // command that gets made. This is the counterpart to DelegTestKind.
    ZAVREK_CLASS(DelegTestPlainKind, MCommand, ZAVREK_NO_FIELDS)
};

class DelegTestPlainItem : public MCompound
{
    ZAVREK_CLASS(DelegTestPlainItem, MCompound, ZAVREK_NO_FIELDS)
};
ZAVREK_DEFINE_CLASS(DelegTestPlainItem, "MCompound", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(DelegTestPlainKind, "MCommand", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(DelegTestPlainItem::Class());)

template <class Kind> class DelegTestDelegator : public CDelegateCommand
{
public:
    // The template has no class declaration macro and so no Create for its own type. Make performs
    // the steps itself: it builds the object, marks it as shared and initialises it.
    static std::shared_ptr<DelegTestDelegator> Make()
    {
        auto command = std::make_shared<DelegTestDelegator>();
        command->setIsShared(true);
        command->initialize();
        return command;
    }
    // The one thing a delegator must supply: the kind of command to look for on a target.
    std::shared_ptr<MType> getDelegateType() override { return Kind::Class(); }
};

void registerDelegateTypes()
{
    DelegTestKind::Class();
    DelegTestItem::Class();
    DelegTestImpl::Class();
    DelegTestPlainItem::Class();
    DelegTestPlainKind::Class();
}

} // namespace

TEST(DelegateCommand, WithoutACommandOfItsKindIsInactiveAndSilent)
{
    registerDelegateTypes();
    auto command = DelegTestDelegator<DelegTestKind>::Make();
    // This item is associated only with the other kind, so there is nothing to delegate to. The
    // three steps answer false, and none of them leaves a message.
    command->setTarget(DelegTestPlainItem::Create());
    auto task = MTask::Create(command);
    EXPECT_FALSE(command->isActive(task));
    EXPECT_FALSE(command->validate(task));
    EXPECT_FALSE(command->execute(task));
    EXPECT_FALSE(task->hasMessages());
}

TEST(DelegateCommand, ActsOnTheLastContextItemWithItsKindElseOnItsTarget)
{
    registerDelegateTypes();
    auto own = DelegTestItem::Create();
    auto selected = DelegTestItem::Create();
    auto command = DelegTestDelegator<DelegTestKind>::Make();
    command->setTarget(own);
    auto task = MTask::Create(command);

    // The task has no context yet, so the command's own target is used.
    EXPECT_EQ(command->findDelegateTarget(task), own);
    auto context = MContext::Create();
    // The plain item is last but has no command of the wanted kind. The search passes over it and
    // takes the item before it, in preference to the command's own target.
    context->addContextItem(selected);
    context->addContextItem(DelegTestPlainItem::Create());
    task->setContext(context);
    EXPECT_EQ(command->findDelegateTarget(task), selected);

    // Validation messages land on the task; those of the run are handed on to it too.
    EXPECT_TRUE(command->validate(task));
    EXPECT_EQ(task->getWarningsValue(), (std::vector<std::string>{"checked " + selected->getStringId()}));
    // The counter is shared by the tests in this program run, so only its growth is checked.
    const int before = DelegTestImpl::executions;
    EXPECT_FALSE(task->execute());
    EXPECT_EQ(DelegTestImpl::executions, before + 1);
    EXPECT_EQ(task->getErrorsValue(), (std::vector<std::string>{"Could not do it"}));
    // The delegate runs in a task of its own that shares the context of the outer one. That is why
    // its errors have to be handed on before they can be read from the outer task.
    ASSERT_TRUE(command->getDelegateTask());
    EXPECT_EQ(command->getDelegateTask()->getContext(), context);
}

TEST(DelegateCommand, KeepsOneDelegateOnlyForAKindTheTargetAssociatesItself)
{
    registerDelegateTypes();
    auto plain = DelegTestDelegator<DelegTestPlainKind>::Make();
    auto item = DelegTestPlainItem::Create();
    plain->setTarget(item);
    auto first = plain->getDelegateCommand(nullptr);
    ASSERT_TRUE(first);
    auto other = DelegTestPlainItem::Create();
    plain->setTarget(other);
    // The kept delegate is given the new target, so the pointer fetched first now acts on the
    // other item too.
    auto second = plain->getDelegateCommand(nullptr);
    EXPECT_EQ(first, second);
    EXPECT_EQ(second->getTarget(), other);

    // Here the target is associated with a command derived from the kind and not with the kind
    // itself, so each request makes a new delegate.
    auto derived = DelegTestDelegator<DelegTestKind>::Make();
    auto derivedItem = DelegTestItem::Create();
    derived->setTarget(derivedItem);
    auto a = derived->getDelegateCommand(nullptr);
    auto b = derived->getDelegateCommand(nullptr);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
}

TEST(DelegateCommand, WithoutOwnTargetIsInactiveButRunsTheSelectedItemsCommand)
{
    registerDelegateTypes();
    auto command = DelegTestDelegator<DelegTestKind>::Make();
    auto task = MTask::Create(command);
    auto context = MContext::Create();
    context->addContextItem(DelegTestItem::Create());
    task->setContext(context);
    // Activity and validation depend on the command's own target, which is missing, while
    // execution goes by the selection. A caller that skips the first two steps therefore still
    // runs the item's command.
    EXPECT_FALSE(command->isActive(task));
    EXPECT_FALSE(command->validate(task));
    const int before = DelegTestImpl::executions;
    (void)task->execute();
    EXPECT_EQ(DelegTestImpl::executions, before + 1);
}

namespace {

// A document type whose files the save commands complete with one or two extensions.
class FileCmdDocument : public MCompound
{
    ZAVREK_CLASS(FileCmdDocument, MCompound, ZAVREK_NO_FIELDS)
};
// The extensions are written with a blank after the comma. The filter test expects ".abc,.xyz", so
// blanks are removed on reading, and the first entry serves as the default extension.
ZAVREK_DEFINE_CLASS(FileCmdDocument, "MCompound", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Test documents"));
                    type->setDecoration(Attribute::CustomExtension, MString::Create(".abc, .xyz"));)

class FileCmdPlain : public MCompound
{
    ZAVREK_CLASS(FileCmdPlain, MCompound, ZAVREK_NO_FIELDS)
};
ZAVREK_DEFINE_CLASS(FileCmdPlain, "MCompound", ZAVREK_NO_FIELDS)

template <class Command>
std::shared_ptr<Command> boundSaveCommand(const MObject::Shared& target, const std::string& path)
{
    // The target must be set before initialisation, which builds the filter list from the target's
    // type. The path comes last, and the task is needed only for this step.
    auto command = Command::Create();
    command->setTarget(target);
    auto task = MTask::Create(command);
    EXPECT_TRUE(command->initialize(task));
    command->setFilePathValue(path);
    return command;
}

} // namespace

TEST(SaveFileCommand, BuildsItsFilterListFromTheTargetsType)
{
    auto command = CSaveFile::Create();
    // Without a target the command is inactive, its initialisation fails and no filter list is
    // made.
    EXPECT_FALSE(command->isActive(nullptr));
    EXPECT_FALSE(command->initialize(MTask::Create(command)));
    EXPECT_FALSE(command->getFileFilters());

    auto document = FileCmdDocument::Create();
    command = boundSaveCommand<CSaveFile>(document, "");
    EXPECT_TRUE(command->isActive(nullptr));
    ASSERT_TRUE(command->getFileFilters());
    ASSERT_EQ(command->getFileFilters()->getItemCount(), 1u);
    auto filter = command->getFileFilters()->getItem(0);
    EXPECT_EQ(filter->getDescriptionValue(), "Test documents");
    EXPECT_EQ(filter->getExtensions()->getString(), ".abc,.xyz");
    EXPECT_EQ(command->getDefaultExtensionValue(), ".abc");
    // Each initialization makes a new one-entry list.
    command->initialize(MTask::Create(command));
    EXPECT_EQ(command->getFileFilters()->getItemCount(), 1u);

    auto plainTarget = FileCmdPlain::Create();
    // A type without the two decorations still gives one filter, with no description and no
    // extensions. With nothing to require, validation leaves "photo.jpg" as it is.
    auto plain = boundSaveCommand<CSaveFile>(plainTarget, "photo.jpg");
    EXPECT_EQ(plain->getFileFilters()->getItem(0)->getDescriptionValue(), "");
    EXPECT_TRUE(plain->getExtensions()->empty());
    EXPECT_TRUE(plain->validate(MTask::Create(plain)));
    EXPECT_EQ(plain->getFilePathValue(), "photo.jpg");
}

TEST(SaveFileCommand, CompletesAPathWithoutAnAcceptedExtension)
{
    // A missing extension is appended and never replaces another: "photo.jpg" becomes
    // "photo.jpg.abc". Letter case counts, so "photo.ABC" is completed as well. The dot in the
    // folder "a.b" is ignored, and a file named just ".abc" is accepted as it stands.
    struct Case
    {
        const char* path;
        const char* completed;
    };
    for (const auto& c : {Case{"photo", "photo.abc"}, Case{"photo.abc", "photo.abc"},
                          Case{"photo.xyz", "photo.xyz"}, Case{"photo.jpg", "photo.jpg.abc"},
                          Case{"photo.ABC", "photo.ABC.abc"}, Case{"/tmp/a.b/photo", "/tmp/a.b/photo.abc"},
                          Case{"/tmp/.abc", "/tmp/.abc"}, Case{"/tmp/.jpg", "/tmp/.jpg.abc"}}) {
        SCOPED_TRACE(c.path);
        auto document = FileCmdDocument::Create();
        auto command = boundSaveCommand<CSaveFile>(document, c.path);
        auto task = MTask::Create(command);
        EXPECT_TRUE(command->validate(task));
        EXPECT_EQ(command->getFilePathValue(), c.completed);
        // The path is changed without telling the user through the task.
        EXPECT_FALSE(task->hasMessages());
    }
}

TEST(SaveFileCommand, RefusesEmptyPathsSilentlyAndFolderPathsWithAMessage)
{
    auto document = FileCmdDocument::Create();
    auto command = boundSaveCommand<CSaveFile>(document, "");
    auto task = MTask::Create(command);
    // An empty path is refused without an error, unlike the folder paths below.
    EXPECT_FALSE(command->validate(task));
    EXPECT_FALSE(task->hasMessages());
    for (const char* path : {"/tmp/folder/", "/tmp/folder/.", "/tmp/.."}) {
        SCOPED_TRACE(path);
        command->setFilePathValue(path);
        EXPECT_FALSE(command->validate(task));
        // The same task is used for all three paths, yet it holds one error each time, so messages
        // of an earlier validation do not pile up.
        EXPECT_EQ(task->getErrorsValue(), (std::vector<std::string>{"Please provide a file name"}));
        EXPECT_EQ(command->getFilePathValue(), path);
    }
}

TEST(SaveFileAsCommand, AsksBeforeOverwritingTheCompletedFile)
{
    ZavrekTest::ScratchFolder folder;
    const std::string stem = folder.path() + "/picture";
    // The temporary stream is closed at the end of this statement, so the file is on disk before
    // validation looks for it.
    std::ofstream(stem + ".abc") << "old";
    auto document = FileCmdDocument::Create();
    auto command = boundSaveCommand<CSaveFileAs>(document, stem);
    auto task = MTask::Create(command);
    // The path given has no extension and no file of that name exists. The question names the
    // completed path, so completion has to come before the check for an existing file. Validation
    // answers false as long as the question is open.
    EXPECT_FALSE(command->validate(task));
    EXPECT_EQ(task->getConfirmationsValue(),
              (std::vector<std::string>{"A file named " + stem + ".abc already exists. Overwrite?"}));

    // No file has this name once completed, so the same task validates without a question, and the
    // earlier one is gone.
    command->setFilePathValue(folder.path() + "/fresh");
    EXPECT_TRUE(command->validate(task));
    EXPECT_FALSE(task->hasMessages());
}

TEST(FileCommands, RememberTheFolderOfTheirChoicePerCommandType)
{
    ZavrekTest::ScratchFolder folder;
    auto services = NProcess::ApplicationServices::current();
    auto open = COpenFile::Create();
    // Neither this file nor its folder "x" is created by the test, so the folder is taken from the
    // text of the path.
    open->setFilePathValue(folder.path() + "/x/a.png");
    EXPECT_TRUE(open->execute(MTask::Create(open)));
    ASSERT_TRUE(services->getPreference("COpenFile.DefaultDir"));
    EXPECT_EQ(services->getPreference("COpenFile.DefaultDir")->toString(), folder.path() + "/x");

    // A path naming a folder is that folder; an empty path gives the folder remembered.
    open->setFilePathValue(folder.path());
    // The scratch folder exists, so it is returned itself and not its parent.
    EXPECT_EQ(open->getDefaultDir(), folder.path());
    open->setFilePathValue("");
    EXPECT_EQ(open->getDefaultDir(), folder.path() + "/x");
    // Running with an empty path still succeeds and leaves the remembered folder as it was.
    EXPECT_TRUE(open->execute(MTask::Create(open)));
    EXPECT_EQ(services->getPreference("COpenFile.DefaultDir")->toString(), folder.path() + "/x");

    // Several files: the folder of the first; none: that of "FilePath".
    auto files = COpenFiles::Create();
    // The text is split at commas into two paths. They lie in different folders, which shows that
    // the first one decides.
    files->getFiles()->setString(folder.path() + "/one/a.png," + folder.path() + "/two/b.png");
    EXPECT_EQ(files->getDefaultDir(), folder.path() + "/one");
    files->setFiles(MStringList::Create());
    files->setFilePathValue(folder.path() + "/three/c.png");
    EXPECT_EQ(files->getDefaultDir(), folder.path() + "/three");

    // A stored value of another class is ignored.
    services->addPreference("CSaveFile.DefaultDir", MBoolean::Create(true));
    EXPECT_EQ(CSaveFile::Create()->getDefaultDir(), "");
    // Asking for the default folder stores nothing; COpenFiles was asked but never executed, so it
    // has no preference.
    EXPECT_EQ(services->getPreference("COpenFiles.DefaultDir"), nullptr);
}

TEST(StringList, FindsItemsExactly)
{
    auto list = MStringList::CreateFromString(".abc,.xyz");
    EXPECT_TRUE(list->contains(".xyz"));
    EXPECT_FALSE(list->contains(".ABC"));
    // Two items are present, so position 2 is past the end and gives an empty text.
    EXPECT_EQ(list->getItem(2), "");
}
