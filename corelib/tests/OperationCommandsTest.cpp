/*
 * Runs the operation commands against a small live project and checks what they leave behind in
 * the operation list, the undo history, the clipboard and the task's warnings. A test builds a
 * Project, adds named operations, asks for a command by type name for some target, wraps it in a
 * task that may carry a selection, then validates and executes it. The list is read back as one
 * string of names, and pointers are compared where equal names cannot tell a copy from its
 * original. Undo and redo go through the transaction manager, which is a singleton asked about one
 * model at a time, so a fresh Project starts with a history of its own.
 */
#include "CommandProbes.h"

#include "Command/COperationCommands.h"
#include "Command/MCommandVector.h"
#include "Model/IClipboard.h"
#include "Model/MDocument.h"
#include "Model/MModel.h"
#include "Model/MModelContext.h"
#include "Process/MBooleanParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MOperationDescriptor.h"
#include "Process/MOperationLibrary.h"
#include "Process/MOperationSequence.h"
#include "Process/MTask.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

using namespace NReflection;
using namespace NProcess;
using namespace NModel;
using NCommand::MCommand;

namespace {

// A clipboard of the test's own, holding the objects themselves in the order they came.
class OpCmdClipboard : public MCompound, public IClipboard
{
    // No reflected fields: the entries below are a plain member that the test reads directly.
    ZAVREK_CLASS(OpCmdClipboard, MCompound, ZAVREK_NO_FIELDS)

public:
    // The number tells how the object came in: 2 for a copy, 1 for a cut. The clipboard tests
    // compare against these two values.
    std::vector<std::pair<MObject::Shared, int>> entries;

    void clearClipboard() override { entries.clear(); }
    void addCopiedObject(const MObject::Shared& object) override { entries.emplace_back(object, 2); }
    void addCutObject(const MObject::Shared& object) override { entries.emplace_back(object, 1); }
    std::vector<MObject::Shared> getClipboardObjectsOfType(const std::shared_ptr<MType>& type) const override
    {
        std::vector<MObject::Shared> out;
        // The null check stands first because the type is asked through the pointer. Matches keep
        // the order in which they were added, and paste relies on that to put A before B.
        for (const auto& entry : entries)
            if (entry.first && entry.first->getType()->is(type))
                out.push_back(entry.first);
        return out;
    }
};
ZAVREK_DEFINE_CLASS(OpCmdClipboard, "MCompound", ZAVREK_NO_FIELDS)

#define OpCmdOperation_FIELDS(F, C) F(C, OBJECT, Strength, MBooleanParameter)

class OpCmdOperation : public MOperation
{
    // The field list gives the class its getStrength() and setStrength(); initialize() fills the
    // field.
    ZAVREK_CLASS(OpCmdOperation, MOperation, OpCmdOperation_FIELDS)

public:
    // The base is initialized first, then the parameter is added with the value false. That false
    // is what a reset must return to, so the reset tests set the parameter to true beforehand.
    bool initialize() override
    {
        MOperation::initialize();
        setStrength(MBooleanParameter::Create("Strength", false, "Strength"));
        return true;
    }
};
ZAVREK_DEFINE_CLASS(OpCmdOperation, "MOperation", OpCmdOperation_FIELDS)

#define OpCmdFileOperation_FIELDS(F, C) F(C, OBJECT, Picture, MFileParameter)

class OpCmdFileOperation : public MOperation
{
    ZAVREK_CLASS(OpCmdFileOperation, MOperation, OpCmdFileOperation_FIELDS)

public:
    // With a file parameter in the operation, the create command has something to give out from
    // getFileParameter() and takes the new operation's name from the chosen file.
    bool initialize() override
    {
        MOperation::initialize();
        setPicture(MFileParameter::Create());
        return true;
    }
};
ZAVREK_DEFINE_CLASS(OpCmdFileOperation, "MOperation", OpCmdFileOperation_FIELDS)

// An operation that may be locked, as the painted objects of the image plug-ins are.
class OpCmdLockable : public OpCmdOperation
{
    ZAVREK_CLASS(OpCmdLockable, OpCmdOperation, ZAVREK_NO_FIELDS)
};
// The last argument is code that runs on the type being defined. It ties this type to
// CLockOperation, while plain OpCmdOperation has no such tie and is not offered the lock. Strength
// is inherited, so one object can serve the enable, lock and reset cases alike.
ZAVREK_DEFINE_CLASS(OpCmdLockable, "OpCmdOperation", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(std::string("CLockOperation"));)

struct Project
{
    MModel::Shared model = MModel::Create();
    // Kept with its concrete type, because the tests look into entries, which the IClipboard
    // interface does not show.
    std::shared_ptr<OpCmdClipboard> clipboard = OpCmdClipboard::Create();
    MDocument::Shared document = MDocument::Create();

    Project()
    {
        // Commands are asked for by type name, so the types are defined before a test can ask for
        // one.
        MObjectFactory::Singleton()->defineTypes();
        model->setClipboard(clipboard);
        // The document is tied to the model twice, as its model and as its owner. The create test
        // checks that the owner is still the model after an operation was added.
        document->setModel(model);
        document->setOwner(model);
    }
    // The default argument is evaluated anew at each call, so two calls without an operation add
    // two different objects. The object passed in is also the one returned, which lets a test
    // compare it by pointer later.
    MOperation::Shared add(const std::string& name, MOperation::Shared operation = OpCmdOperation::Create())
    {
        operation->setNameValue(name);
        // Added straight to the document, not through a command. The copy test needs this to leave
        // no undo step: it expects nothing to roll back once its rename is undone.
        EXPECT_TRUE(document->addOperation(operation));
        return operation;
    }
    // Joins the names in list order, so operations A and B give "A,B" and an empty list gives "".
    // An empty slot shows as "-", so a gap in the list changes the text instead of being
    // dereferenced.
    std::string names() const
    {
        std::string out;
        auto sequence = document->getOperationSequence();
        for (uint64_t i = 0; i < sequence->getOperationCount(); ++i)
            out += (i ? "," : "") +
                   (sequence->getOperation(i) ? sequence->getOperation(i)->getNameValue() : "-");
        return out;
    }
    // Returns the general command type; a test that needs the command's own fields, such as
    // NewName or the indices, has to cast the result.
    MCommand::Shared command(const MObject::Shared& target, const char* type)
    {
        return CommandProbes::madeCommand(target, type, model);
    }
    // Without a selection the command has its target alone to work with. That is enough for
    // enable, move, remove, reset and rename, while cut and duplicate refuse a task that has no
    // selection.
    MTask::Shared taskFor(const MCommand::Shared& command, std::vector<MObject::Shared> selection = {})
    {
        return CommandProbes::initializedTask(command, selection);
    }
    // In the manager's terms an undo is a rollback and a redo is a commit.
    bool undo() { return MTransactionManager::Singleton()->rollbackTransaction(model); }
    bool redo() { return MTransactionManager::Singleton()->commitTransaction(model); }
    bool canRedo() const { return MTransactionManager::Singleton()->canCommitTransaction(model); }
};

// The commands are really created for the target; their type names are kept and the commands
// themselves are dropped.
std::vector<std::string> commandNames(const MObject::Shared& target, const MObject::Shared& owner)
{
    std::vector<std::string> names;
    for (const auto& command : MObjectFactory::Singleton()->createCommands(target, owner)->getItems())
        names.push_back(command->getType()->getNameValue());
    return names;
}

// Compares whole names, so finding CRenameOperation does not count as finding CRenameCommand.
bool offers(const std::vector<std::string>& names, const std::string& name)
{
    return std::find(names.begin(), names.end(), name) != names.end();
}

} // namespace

TEST(OperationCommandTypes, AreOfferedForTheirTargetsWithTheirAttributes)
{
    Project project;
    auto operation = project.add("A");
    const auto names = commandNames(operation, project.model);
    for (const char* expected :
         {"CEnableOperation", "CResetOperation", "CCutOperation", "CCopyOperation", "CPasteOperation",
          "CRemoveOperation", "CDuplicateOperation", "CRenameOperation"})
        EXPECT_TRUE(offers(names, expected)) << expected;
    // OpCmdOperation is not associated with the lock command; OpCmdLockable is.
    EXPECT_FALSE(offers(names, "CLockOperation"));
    // The general commands must not show up beside their operation versions. For CRenameCommand
    // being abstract would explain it, but CPasteCommand can be created, as the Create() call
    // further down shows, and must still be absent.
    for (const char* kind : {"CRenameCommand", "CRemoveCommand", "CCutCommand", "CPasteCommand"})
        EXPECT_FALSE(offers(names, kind)) << kind;
    // Paste takes a document as its target as well as an operation, while move works on the
    // sequence that holds the operations.
    EXPECT_TRUE(offers(commandNames(project.document, project.model), "CPasteOperation"));
    EXPECT_TRUE(
        offers(commandNames(project.document->getOperationSequence(), project.model), "CMoveOperation"));

    auto create = CCreateOperation::Class();
    EXPECT_EQ(create, CCreateOperation::Class());
    EXPECT_TRUE(create->getDecoration(Attribute::UIHidden));
    EXPECT_EQ(create->getDecoration(Attribute::UIInputWidget)->toString(), "WCommandWidget");
    EXPECT_EQ(create->getDecoration(Attribute::InfoLabel)->toString(), "Apply");
    EXPECT_TRUE(create->getFieldDef("FileParameter")->getIsReferenceValue());
    EXPECT_EQ(CLockOperation::Class()->getDecoration(Attribute::UIIconOff)->toString(),
              ":/icons/icons/lock-unlock.png");
    EXPECT_EQ(CMoveOperation::Class()->getDecoration(Attribute::InfoDescription)->toString(),
              "Move Operation");
    EXPECT_EQ(CRenameOperation::Class()->getFieldProperty("NewName", Attribute::InfoLabel)->toString(),
              "New Name");
    EXPECT_FALSE(CRenameOperation::Class()->isAbstract());
    EXPECT_TRUE(CRenameCommand::Class()->isAbstract());
    // The general paste command does not accept even MOperation; the operation version accepts it
    // through a subtype.
    EXPECT_FALSE(CPasteCommand::Create()->acceptsItemType(MOperation::Class()));
    EXPECT_TRUE(CPasteOperation::Create()->acceptsItemType(OpCmdOperation::Class()));
    // An index that was never set reads as 0, the same as the first position. The value alone
    // therefore cannot tell the two apart; the move test shows that validate() does.
    EXPECT_EQ(CMoveOperation::Create()->getFromIndexValue(), 0u);
}

TEST(OperationCommands, EnableTogglesTheOperationAndWarnsWithoutOne)
{
    Project project;
    auto operation = project.add("A");
    auto enable = NProcess::CEnableOperation::Cast(project.command(operation, "CEnableOperation"));
    auto task = project.taskFor(enable);
    // The state follows the operation's enabled flag: true at first, false after one execute, true
    // again after the second.
    EXPECT_TRUE(enable->getState());
    EXPECT_TRUE(enable->validate(task));
    EXPECT_TRUE(enable->execute(task));
    EXPECT_FALSE(operation->getEnabledValue());
    EXPECT_FALSE(enable->getState());
    // The same command and task can be run again, and the second run takes back what the first one
    // did.
    EXPECT_TRUE(enable->execute(task));
    EXPECT_TRUE(operation->getEnabledValue());

    auto lone = CEnableOperation::Create();
    auto loneTask = MTask::Create(lone);
    EXPECT_FALSE(lone->execute(loneTask));
    EXPECT_EQ(loneTask->getWarningsValue(), (std::vector<std::string>{"Select the operation to enable"}));
    // Without an operation the lock fails as enable does, but it leaves no message in the task.
    auto lock = CLockOperation::Create();
    auto lockTask = MTask::Create(lock);
    EXPECT_FALSE(lock->execute(lockTask));
    EXPECT_FALSE(lockTask->hasMessages());
}

TEST(OperationCommands, MoveClampsThePlaceAndChangesNothingForEqualOrMissingPositions)
{
    struct Case
    {
        uint64_t from, to;
        const char* result;
    };
    // The target position counts in the list after the operation was taken out: moving 0 to 2
    // takes A from A,B,C,D, leaves B,C,D and puts A at 2, giving B,C,A,D. A target past the end
    // means the end, so 99 gives B,C,D,A. The target 2^40 has only zeros in its low 32 bits; cut
    // to 32 bits it would become 0 and give B,A,C,D instead of A,C,D,B. A source past the end,
    // such as 7, moves nothing.
    for (const auto& c : {Case{0, 2, "B,C,A,D"}, Case{3, 0, "D,A,B,C"}, Case{1, 1, "A,B,C,D"},
                          Case{7, 0, "A,B,C,D"}, Case{0, 99, "B,C,D,A"},
                          Case{1, uint64_t(1) << 40, "A,C,D,B"}, Case{uint64_t(1) << 32, 0, "A,B,C,D"}}) {
        SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to));
        // A new project for each pair, so that no move starts from the order an earlier one left.
        Project project;
        for (const char* name : {"A", "B", "C", "D"})
            project.add(name);
        auto move = NProcess::CMoveOperation::Cast(
            project.command(project.document->getOperationSequence(), "CMoveOperation"));
        auto task = project.taskFor(move);
        // Both indices are still unset, and that is refused. Once they are set, validate() accepts
        // even positions outside the list, and execute() reports success although nothing may have
        // moved.
        EXPECT_FALSE(move->validate(task));
        move->setFromIndex(MIndex::Create(c.from));
        move->setToIndex(MIndex::Create(c.to));
        EXPECT_TRUE(move->validate(task));
        EXPECT_TRUE(move->execute(task));
        EXPECT_EQ(project.names(), c.result);
        // Counts the slots of the underlying list, so a far target must not have stretched it with
        // empty ones.
        EXPECT_EQ(project.document->getOperationSequence()->getOperations()->getItemCount(), 4u);
    }
}

TEST(OperationCommands, RemoveAndResetAreEachOneUndoStep)
{
    Project project;
    auto a = project.add("A");
    auto b = project.add("B");
    auto remove = project.command(b, "CRemoveOperation");
    auto task = project.taskFor(remove);
    ASSERT_TRUE(remove->validate(task));
    EXPECT_TRUE(remove->execute(task));
    EXPECT_EQ(project.names(), "A");
    // A single rollback must bring B back, and to its old place behind A.
    EXPECT_TRUE(project.undo());
    EXPECT_EQ(project.names(), "A,B");

    auto strength = OpCmdOperation::Cast(a)->getStrength();
    // Moved away from the default false first; otherwise the reset would have nothing to change
    // and the undo nothing to bring back.
    strength->setValue(true);
    auto reset = project.command(a, "CResetOperation");
    auto resetTask = project.taskFor(reset);
    ASSERT_TRUE(reset->validate(resetTask));
    EXPECT_TRUE(reset->execute(resetTask));
    EXPECT_FALSE(strength->getValue());
    EXPECT_TRUE(project.undo());
    EXPECT_TRUE(strength->getValue());

    auto lone = CRemoveOperation::Create();
    auto loneTask = MTask::Create(lone);
    EXPECT_FALSE(lone->execute(loneTask));
    EXPECT_EQ(loneTask->getWarningsValue(), (std::vector<std::string>{"Select the operation to remove"}));
}

// Switching an operation off, locking it and resetting it change what the user made: each is one undo
// step of its own, and it cuts off the redo of what was undone before, as every edit does.
TEST(OperationCommands, EnableLockAndResetAreEachOneStepThatCutsOffRedo)
{
    struct Case
    {
        const char* command;
        // Asked four times per case: true after the command, false after its undo, true after the
        // redo. The last undo must then leave the user's own setting in place. The lambdas capture
        // nothing, so they convert to a plain function pointer.
        bool (*changed)(const MOperation&);
    };
    const Case cases[] = {
        {"CEnableOperation", [](const MOperation& operation) { return !operation.getEnabledValue(); }},
        {"CLockOperation", [](const MOperation& operation) { return operation.getLockedValue(); }},
        {"CResetOperation",
         [](const MOperation& operation) {
             // Strength was set to true before, so for the reset "changed" means that it is back
             // at false. The cast is to a reference and would throw for an operation of another
             // type.
             return !dynamic_cast<const OpCmdOperation&>(operation).getStrength()->getValue();
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        Project project;
        auto a = project.add("A", OpCmdLockable::Create());
        auto strength = OpCmdOperation::Cast(a)->getStrength();
        {
            // The inner block ends the transaction before the rename begins, which makes this
            // setting an undo step of its own, the oldest one in the history.
            NCommand::MModelTransaction edit(project.model, nullptr);
            strength->setValue(true);
        }
        auto rename = CRenameOperation::Cast(project.command(a, "CRenameOperation"));
        auto renameTask = project.taskFor(rename);
        // Renaming and undoing leaves one step waiting to be redone. Without it, the later check
        // that redo is cut off would prove nothing.
        rename->getNewName()->setValue("Warm");
        ASSERT_TRUE(rename->execute(renameTask));
        ASSERT_TRUE(project.undo());
        ASSERT_TRUE(project.canRedo());

        auto command = project.command(a, c.command);
        auto task = project.taskFor(command);
        ASSERT_TRUE(command->validate(task));
        ASSERT_TRUE(command->execute(task));
        EXPECT_TRUE(c.changed(*a));
        EXPECT_FALSE(project.canRedo()) << "the undone rename is cut off";
        // The history now holds the Strength setting and the command; the rename is gone. Undoing
        // once takes back the command alone, so Strength is still true and the name is still A.
        ASSERT_TRUE(project.undo());
        EXPECT_FALSE(c.changed(*a));
        EXPECT_TRUE(strength->getValue());
        EXPECT_EQ(a->getNameValue(), "A");
        // The redo brings back the command's step, not the rename that had been waiting before it.
        ASSERT_TRUE(project.redo());
        EXPECT_TRUE(c.changed(*a));
        ASSERT_TRUE(project.undo());
        // The step before it is the user's own setting, untouched by the command's step.
        ASSERT_TRUE(project.undo());
        EXPECT_FALSE(strength->getValue());
    }
}

TEST(OperationCommands, DuplicatePutsCopiesOfTheSelectionRightAfterTheTarget)
{
    Project project;
    auto a = project.add("A");
    auto b = project.add("B");
    auto duplicate = project.command(a, "CDuplicateOperation");
    auto task = project.taskFor(duplicate, {a});
    ASSERT_TRUE(duplicate->validate(task));
    EXPECT_TRUE(duplicate->execute(task));
    EXPECT_EQ(project.names(), "A,A,B");
    // Both operations are named A, so the text cannot say which is the copy. The pointer shows
    // that the original kept its place and the copy went behind it.
    EXPECT_NE(project.document->getOperationSequence()->getOperation(1), a);

    Project second;
    auto a2 = second.add("A");
    auto b2 = second.add("B");
    auto other = second.command(a2, "CDuplicateOperation");
    auto both = second.taskFor(other, {a2, b2});
    EXPECT_TRUE(other->execute(both));
    // The names alone would read the same if the copies had been appended in order. Here A,B first
    // becomes A,A,B with the copy of A, then A,B,A,B with the copy of B put directly behind the
    // target, so the selection comes out reversed. The pointer check below tells the two apart.
    EXPECT_EQ(second.names(), "A,B,A,B");
    // The copy of B stands right after A, the copy of A after that.
    EXPECT_NE(second.document->getOperationSequence()->getOperation(1), b2);

    // The command still has its target; it is the task without a selection that makes it refuse.
    auto empty = MTask::Create(other);
    EXPECT_FALSE(other->validate(empty));
    EXPECT_FALSE(other->execute(empty));
    EXPECT_EQ(empty->getWarningsValue(), (std::vector<std::string>{"Select the operation to duplicate"}));
    (void)b;
}

TEST(OperationCommands, RenameSetsTheNameInOneUndoStep)
{
    Project project;
    auto a = project.add("A");
    auto rename = CRenameOperation::Cast(project.command(a, "CRenameOperation"));
    auto task = project.taskFor(rename);
    ASSERT_TRUE(rename->getNewName());
    // Once the task is set up the new name already holds the current one, so a rename that is not
    // edited keeps the name.
    EXPECT_EQ(rename->getNewName()->getValue(), "A");
    rename->getNewName()->setValue("Warm");
    ASSERT_TRUE(rename->validate(task));
    EXPECT_TRUE(rename->execute(task));
    EXPECT_EQ(a->getNameValue(), "Warm");
    EXPECT_TRUE(project.undo());
    EXPECT_EQ(a->getNameValue(), "A");
}

// Neither a copy nor a rename to the name the operation has changes the project: neither is an undo step,
// and the redo the user had waiting survives both.
TEST(OperationCommands, CopyAndARenameToTheSameNameLeaveUndoAndRedoAsTheyWere)
{
    Project project;
    auto a = project.add("A");
    auto manager = MTransactionManager::Singleton();
    auto rename = CRenameOperation::Cast(project.command(a, "CRenameOperation"));
    auto renameTask = project.taskFor(rename);
    rename->getNewName()->setValue("Warm");
    ASSERT_TRUE(rename->execute(renameTask));
    ASSERT_TRUE(project.undo());
    ASSERT_TRUE(manager->canCommitTransaction(project.model));

    // Copy takes its objects from the model's context, so the operation is put there as well as
    // into the task's selection.
    project.model->getContext()->addContextItem(a);
    auto copy = project.command(a, "CCopyOperation");
    auto copyTask = project.taskFor(copy, {a});
    ASSERT_TRUE(copy->execute(copyTask));
    ASSERT_EQ(project.clipboard->entries.size(), 1u);

    auto same = CRenameOperation::Cast(project.command(a, "CRenameOperation"));
    auto sameTask = project.taskFor(same);
    // Nothing is typed in, which makes this the rename to the same name. It still counts as a
    // success.
    EXPECT_EQ(same->getNewName()->getValue(), "A");
    EXPECT_TRUE(same->execute(sameTask));
    EXPECT_EQ(a->getNameValue(), "A");

    // The one recorded step was the rename, and it is undone, so there is nothing to roll back. A
    // step recorded by the copy or by the second rename would make this true and would also have
    // dropped the waiting redo.
    EXPECT_FALSE(manager->canRollbackTransaction(project.model));
    ASSERT_TRUE(manager->canCommitTransaction(project.model));
    ASSERT_TRUE(manager->commitTransaction(project.model));
    EXPECT_EQ(a->getNameValue(), "Warm");
}

TEST(OperationClipboard, CopyAndPasteAppendNewCopiesEachTime)
{
    Project project;
    auto a = project.add("A");
    auto b = project.add("B");
    project.add("C");
    auto copy = project.command(b, "CCopyOperation");
    // Making the copy command is enough for the clipboard to be observed; nothing has been
    // executed yet.
    EXPECT_GT(project.clipboard->getObserverCount(), 0u);
    project.model->getContext()->addContextItem(a);
    project.model->getContext()->addContextItem(b);
    // The task selects B alone, yet two entries arrive: copy goes by the context, where A and B
    // were put in that order.
    auto copyTask = project.taskFor(copy, {b});
    ASSERT_TRUE(copy->validate(copyTask));
    EXPECT_TRUE(copy->execute(copyTask));
    ASSERT_EQ(project.clipboard->entries.size(), 2u);
    // The clipboard holds the original itself. The new objects are made by paste, which is why two
    // pastes can give two separate pairs.
    EXPECT_EQ(project.clipboard->entries[0].first, a);
    EXPECT_EQ(project.clipboard->entries[1].second, 2);

    auto paste = project.command(b, "CPasteOperation");
    auto pasteTask = project.taskFor(paste, {b});
    ASSERT_TRUE(paste->validate(pasteTask));
    EXPECT_TRUE(paste->execute(pasteTask));
    // Although the target B stands in the middle, the copies go to the end: A,B,C becomes
    // A,B,C,A,B. The second paste adds another pair and leaves the clipboard as it was.
    EXPECT_EQ(project.names(), "A,B,C,A,B");
    EXPECT_NE(project.document->getOperationSequence()->getOperation(3), a);
    EXPECT_TRUE(paste->execute(pasteTask));
    EXPECT_EQ(project.names(), "A,B,C,A,B,A,B");
    EXPECT_EQ(project.clipboard->entries.size(), 2u);
}

TEST(OperationClipboard, CutRemovesAndPasteIntoADocumentAppends)
{
    Project project;
    auto a = project.add("A");
    auto b = project.add("B");
    project.add("C");
    auto cut = project.command(b, "CCutOperation");
    // No context items are added here; the cut works from the task's selection.
    auto cutTask = project.taskFor(cut, {b});
    ASSERT_TRUE(cut->validate(cutTask));
    EXPECT_TRUE(cut->execute(cutTask));
    EXPECT_EQ(project.names(), "A,C");
    ASSERT_EQ(project.clipboard->entries.size(), 1u);
    EXPECT_EQ(project.clipboard->entries[0].second, 1);

    // The target is now the document, while the selection holds an operation of it. The cut
    // operation is appended, so A,C becomes A,C,B and B does not return to the middle.
    auto paste = project.command(project.document, "CPasteOperation");
    auto pasteTask = project.taskFor(paste, {a});
    ASSERT_TRUE(paste->validate(pasteTask));
    EXPECT_TRUE(paste->execute(pasteTask));
    EXPECT_EQ(project.names(), "A,C,B");
    // This takes back the paste but not the cut, and the clipboard keeps its entry, so the next
    // paste finds it again.
    EXPECT_TRUE(project.undo());
    EXPECT_EQ(project.names(), "A,C");

    auto onlyDocument = project.taskFor(paste, {project.document});
    EXPECT_TRUE(paste->execute(onlyDocument));
    EXPECT_EQ(project.names(), "A,C,B");

    // The same command with the same selection was accepted before; the empty clipboard is what
    // makes it refuse now.
    project.clipboard->clearClipboard();
    EXPECT_FALSE(paste->validate(project.taskFor(paste, {a})));
    // The command has B as its target, but its task has no selection. That fails with a warning,
    // unlike the lock without an operation, which fails silently.
    auto lone = cut->createTask();
    EXPECT_FALSE(cut->validate(lone));
    EXPECT_FALSE(cut->execute(lone));
    EXPECT_EQ(lone->getWarningsValue(), (std::vector<std::string>{"Select the operations to cut"}));
}

namespace {

std::shared_ptr<MOperationDescriptor> descriptorOf(const std::shared_ptr<MType>& type)
{
    // A descriptor holds its library by reference and does not keep it alive. The static one
    // outlives the call, so the descriptors returned here still find their library.
    static auto library = MOperationLibrary::Create();
    auto descriptor = MOperationDescriptor::Create(type);
    descriptor->setOperationLibrary(library);
    return descriptor;
}

} // namespace

TEST(CreateOperation, AddsTheNewOperationNamedAfterItsFileInOneUndoStep)
{
    Project project;
    auto descriptor = descriptorOf(OpCmdFileOperation::Class());
    auto create = CCreateOperation::Cast(project.command(descriptor, "CCreateOperation"));
    ASSERT_TRUE(create);
    // The descriptor says what to create and the target item says where to put it. Both are known
    // before the task is set up.
    create->setTargetItem(project.document);
    auto task = project.taskFor(create);
    // The operation exists before execute() runs, so that its file parameter can be filled in
    // first.
    ASSERT_TRUE(create->getCreatedOperation());
    auto file = create->getFileParameter();
    ASSERT_TRUE(file);
    EXPECT_TRUE(file->getRequestFileOpenValue());
    EXPECT_TRUE(create->validate(task));

    // No file chosen: nothing is added, nothing is said.
    EXPECT_FALSE(create->execute(task));
    EXPECT_FALSE(task->hasMessages());
    EXPECT_EQ(project.names(), "");

    // The name comes from the file name without its directory and extension:
    // "/somewhere/beach.jpg" gives "beach". The same task that failed without a file now succeeds.
    file->setValue("/somewhere/beach.jpg");
    EXPECT_TRUE(create->execute(task));
    EXPECT_EQ(project.names(), "beach");
    // After a success the command lets go of the operation, which now belongs to the document's
    // list.
    EXPECT_FALSE(create->getCreatedOperation());
    EXPECT_EQ(project.document->getOwner(), project.model);
    EXPECT_TRUE(project.undo());
    EXPECT_EQ(project.names(), "");
}

TEST(CreateOperation, RefusesTargetsThatCannotTakeTheOperation)
{
    Project project;
    auto descriptor = descriptorOf(OpCmdOperation::Class());
    auto create = CCreateOperation::Cast(project.command(descriptor, "CCreateOperation"));
    auto plain = project.add("A");
    create->setTargetItem(plain);
    auto task = project.taskFor(create);
    // A plain operation has no sub-operations to take another.
    EXPECT_FALSE(create->validate(task));
    EXPECT_FALSE(create->execute(task));
    EXPECT_EQ(task->getWarningsValue(), (std::vector<std::string>{"The operation could not be added"}));
    EXPECT_EQ(project.names(), "A");

    // A command with no descriptor fails earlier and with another message than one whose target
    // refuses the operation.
    auto lone = CCreateOperation::Create();
    auto loneTask = MTask::Create(lone);
    EXPECT_FALSE(lone->execute(loneTask));
    EXPECT_EQ(loneTask->getWarningsValue(), (std::vector<std::string>{"No operation selected"}));
}
