/*
 * Tests the commands that edit the documents of a composition, where a column is the set of
 * documents at one position across the assemblies. Acting on one document acts on its column, so
 * the tests compare the names in several assemblies afterwards. The fixture builds three
 * assemblies of lengths 5, 5 and 2, which makes columns 2 to 4 missing from the last one. Undo and
 * redo go through the shared MTransactionManager, and one undo is expected to take back a whole
 * command. The last two tests reach the same document commands through the generic ones.
 */
#include "ProjectProbes.h"

#include "Command/CCutDocument.h"
#include "Command/CModelDelegateCommand.h"
#include "Command/CRenameDocument.h"
#include "Model/MClipboard.h"
#include "Process/MOperationSequence.h"
#include "Process/MStringParameter.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

#include <functional>

using namespace ProjectProbes;
using namespace NReflection;
using CommandProbes::isOffered;
using CommandProbes::playAction;
using CommandProbes::selectionOf;

namespace {

using Names = std::vector<std::string>;

// A project with a composition of three assemblies: "a0".."a4", "b0".."b4" and the shorter "c0", "c1".
class DocumentCommandsTest : public ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        model = std::dynamic_pointer_cast<ProjectModel>(
            application->createModel(ProjectModel::Class(), "", "Docs"));
        application->addModel(model);
        model->addAssembly({"a0", "a1", "a2", "a3", "a4"});
        model->addAssembly({"b0", "b1", "b2", "b3", "b4"});
        model->addAssembly({"c0", "c1"});
    }
    // Both indices count from zero, assembly first: document(2, 1) is "c1". The lookup is made
    // afresh at each call, so once a column is removed or inserted the same pair can yield another
    // document.
    MDocument::Shared document(uint64_t assembly, uint64_t position)
    {
        return model->assembly(assembly)->getDocument(position);
    }
    // Makes a command for the given target within the project. The target fixes the assembly for
    // remove and copy, while the selection passed later names the columns.
    template <class C> std::shared_ptr<C> on(const MObject::Shared& target)
    {
        return commandFor<C>(target, model);
    }
    std::shared_ptr<MClipboard> clipboard() { return MClipboard::Cast(model->getClipboard()); }
    // Rolls back one step. A failing ASSERT_TRUE leaves only this helper, so the calling test is
    // marked as failed but carries on.
    void undo() { ASSERT_TRUE(MTransactionManager::Singleton()->rollbackTransaction(model)); }
    bool canUndo() { return MTransactionManager::Singleton()->canRollbackTransaction(model); }

    std::shared_ptr<ProjectModel> model;
};

} // namespace

TEST_F(DocumentCommandsTest, RenamingADocumentRenamesItsWholeColumnInOneStep)
{
    auto rename = on<NModel::CRenameDocument>(document(0, 1));
    ASSERT_TRUE(rename);
    // Making the task initialises the command, which offers the current name; the user edits it then.
    auto task = NProcess::MTask::Create(rename);
    EXPECT_EQ(rename->getNewName()->getValue(), "a1");
    rename->getNewName()->setValue("Sunset");
    // Column 1 exists in all three assemblies, so "a1", "b1" and "c1" all become "Sunset", and the
    // single undo below has to restore all of them.
    EXPECT_TRUE(rename->execute(task));
    EXPECT_EQ(model->documentNames(0), (Names{"a0", "Sunset", "a2", "a3", "a4"}));
    EXPECT_EQ(model->documentNames(1), (Names{"b0", "Sunset", "b2", "b3", "b4"}));
    EXPECT_EQ(model->documentNames(2), (Names{"c0", "Sunset"}));
    undo();
    EXPECT_EQ(model->documentNames(1), (Names{"b0", "b1", "b2", "b3", "b4"}));
    EXPECT_EQ(model->documentNames(2), (Names{"c0", "c1"}));

    // Past the shorter assembly's end only the others are renamed; an empty name is a name.
    auto far = on<NModel::CRenameDocument>(document(1, 4));
    auto farTask = NProcess::MTask::Create(far);
    far->getNewName()->setValue("");
    EXPECT_TRUE(far->execute(farTask));
    EXPECT_EQ(model->documentNames(0).back(), "");
    EXPECT_EQ(model->documentNames(2), (Names{"c0", "c1"}));

    // A document outside any composition is renamed alone.
    auto loose = ProjectDocument::Create();
    loose->setNameValue("loose");
    auto alone = on<NModel::CRenameDocument>(loose);
    auto aloneTask = NProcess::MTask::Create(alone);
    alone->getNewName()->setValue("still loose");
    EXPECT_TRUE(alone->execute(aloneTask));
    EXPECT_EQ(loose->getNameValue(), "still loose");
}

TEST_F(DocumentCommandsTest, RenamingAnAssemblyAndMovingAColumnAreOneStepEach)
{
    auto rename = on<NModel::CRenameAssembly>(model->assembly(2));
    ASSERT_TRUE(rename);
    auto task = NProcess::MTask::Create(rename);
    rename->getNewName()->setValue("Track");
    EXPECT_TRUE(rename->execute(task));
    EXPECT_EQ(model->assembly(2)->getNameValue(), "Track");

    auto move = on<NModel::CMoveCompositionItem>(model->getComposition());
    ASSERT_TRUE(move);
    // The move is offered before any index is set; incomplete input is refused at validation, not
    // by hiding the command.
    EXPECT_TRUE(isOffered(move));
    move->setField("FromIndex", MIndex::Create(0));
    // Only FromIndex is known at this point. Execution must refuse as well, because it can be
    // called without validating first.
    EXPECT_FALSE(move->validate(NProcess::MTask::Create(move)));
    EXPECT_FALSE(move->execute(NProcess::MTask::Create(move)));
    // Moving 0 to 0 counts as success and leaves the order as it is.
    move->setField("ToIndex", MIndex::Create(0));
    EXPECT_TRUE(move->execute(NProcess::MTask::Create(move)));
    EXPECT_EQ(model->documentNames(0), (Names{"a0", "a1", "a2", "a3", "a4"}));
    // ToIndex is the position after the move: taking out "a0" leaves a1, a2, a3, a4, and inserting
    // it at 3 gives a1, a2, a3, a0, a4. FromIndex is still 0 from above.
    move->setField("ToIndex", MIndex::Create(3));
    // The move takes its input from the two fields, so it runs without a selection.
    EXPECT_TRUE(playAction(move, nullptr).result);
    EXPECT_EQ(model->documentNames(0), (Names{"a1", "a2", "a3", "a0", "a4"}));
    EXPECT_EQ(model->documentNames(1), (Names{"b1", "b2", "b3", "b0", "b4"}));
    undo();
    EXPECT_EQ(model->documentNames(0), (Names{"a0", "a1", "a2", "a3", "a4"}));
}

TEST_F(DocumentCommandsTest, RemovingTakesTheColumnsOfTheSelectedDocumentsOfTheTargetsAssembly)
{
    auto remove = on<NModel::CRemoveDocument>(document(0, 1));
    ASSERT_TRUE(remove);
    EXPECT_FALSE(isOffered(remove, selectionOf({})));
    // An assembly is selected but no document, which names no column to remove.
    auto empty = playAction(remove, selectionOf({model->assembly(0)}));
    EXPECT_FALSE(empty.active);
    auto task = NProcess::MTask::Create(remove);
    // The task has no context, so execution finds no document. It must return false with a warning
    // and open no undo step.
    EXPECT_FALSE(remove->execute(task));
    EXPECT_EQ(task->getWarningsValue(), Names{"Select the document to delete"});
    EXPECT_FALSE(canUndo());

    // The target "a1" limits the command to assembly 0, so "b4" is ignored and column 4 stays.
    // Columns 3 and 1 go, both meant as positions before the removal, which leaves a0, a2, a4; the
    // last assembly loses only "c1", as it has no column 3.
    auto run = playAction(remove, selectionOf({document(0, 3), document(1, 4), document(0, 1)}));
    EXPECT_TRUE(run.result);
    EXPECT_EQ(model->documentNames(0), (Names{"a0", "a2", "a4"}));
    EXPECT_EQ(model->documentNames(1), (Names{"b0", "b2", "b4"}));
    EXPECT_EQ(model->documentNames(2), (Names{"c0"}));
    // Both columns went in one step, so one undo brings both back.
    undo();
    EXPECT_EQ(model->documentNames(0), (Names{"a0", "a1", "a2", "a3", "a4"}));
    EXPECT_EQ(model->documentNames(2), (Names{"c0", "c1"}));
}

TEST_F(DocumentCommandsTest, CopyPutsTheColumnsOnTheClipboardAndPasteInsertsFreshCopies)
{
    auto copy = on<NModel::CCopyDocument>(document(0, 0));
    ASSERT_TRUE(copy);
    // "c0" lies outside the target's assembly and is skipped. The other two give one clipboard
    // item each, in selection order: column 2, then column 0.
    auto run = playAction(copy, selectionOf({document(0, 2), document(2, 0), document(0, 0)}));
    EXPECT_TRUE(run.result);
    ASSERT_EQ(clipboard()->getItemCount(), 2u);
    for (uint64_t i = 0; i < 2; ++i)
        EXPECT_EQ(clipboard()->getItem(i)->getMode(), MClipboardItem::ModeCopy);
    auto item = MCompositionItem::Cast(clipboard()->getItem(0)->getObject());
    ASSERT_TRUE(item);
    // The clipboard item refers to the original document; the copying is left to the paste.
    EXPECT_EQ(item->getDocuments()->getItem(0), document(0, 2));
    // Column 2 has documents in two assemblies only, yet the item keeps three entries, one per
    // assembly, so that a paste can match entries to assemblies by position.
    EXPECT_EQ(item->getDocuments()->getItemCount(), 3u);
    EXPECT_EQ(model->documentNames(0).size(), 5u);

    // After the document at position 3: copies land at 4 of every assembly, the later item first, and
    // past the end of the shorter assembly they append.
    auto paste = on<NModel::CPasteDocument>(document(0, 0));
    ASSERT_TRUE(paste);
    // A paste takes whole columns, not single documents.
    EXPECT_TRUE(paste->acceptsItemType(MCompositionItem::Class()));
    EXPECT_FALSE(paste->acceptsItemType(MDocument::Class()));
    // The selected "b3" sets the position, not the paste's target. Column 2 goes in at 4, then
    // column 0 at 4 pushes it to 5, giving a3, a0, a2, a4. The last assembly gets only "c0", since
    // column 2 had nothing there.
    EXPECT_TRUE(playAction(paste, selectionOf({document(1, 3)})).result);
    EXPECT_EQ(model->documentNames(0), (Names{"a0", "a1", "a2", "a3", "a0", "a2", "a4"}));
    EXPECT_EQ(model->documentNames(1), (Names{"b0", "b1", "b2", "b3", "b0", "b2", "b4"}));
    EXPECT_EQ(model->documentNames(2), (Names{"c0", "c1", "c0"}));
    // The missing entry of column 2 must be skipped in the shorter assembly and not stored as a
    // null document.
    for (uint64_t key = 0; key < 3; ++key)
        for (uint64_t i = 0; i < model->assembly(key)->getDocumentCount(); ++i)
            EXPECT_TRUE(model->assembly(key)->getDocument(i)) << "no empty entries";
    // Same name but another object: pasting must not place the original in the assembly twice.
    EXPECT_NE(document(0, 4), document(0, 0));
    EXPECT_EQ(clipboard()->getItemCount(), 2u);

    // With only an assembly selected the copies go to the end, in clipboard order.
    undo();
    // Without a document there is no position to insert at, so each item is appended and the order
    // is not reversed: column 2 first, then column 0.
    EXPECT_TRUE(playAction(paste, selectionOf({model->assembly(1)})).result);
    EXPECT_EQ(model->documentNames(0), (Names{"a0", "a1", "a2", "a3", "a4", "a2", "a0"}));
    EXPECT_EQ(model->documentNames(2), (Names{"c0", "c1", "c0"}));
}

// Copying columns and renaming to the names they have change nothing: no undo step, and the redo the user
// had waiting survives.
TEST_F(DocumentCommandsTest, CopyAndRenamesToTheSameNameLeaveUndoAndRedoAsTheyWere)
{
    auto manager = MTransactionManager::Singleton();
    auto rename = on<NModel::CRenameDocument>(document(0, 1));
    auto task = NProcess::MTask::Create(rename);
    rename->getNewName()->setValue("Sunset");
    // A rename followed by its undo leaves one step waiting for redo; canCommitTransaction tells
    // whether such a step exists, and commitTransaction applies it again.
    ASSERT_TRUE(rename->execute(task));
    undo();
    ASSERT_TRUE(manager->canCommitTransaction(model));

    auto copy = on<NModel::CCopyDocument>(document(0, 0));
    EXPECT_TRUE(playAction(copy, selectionOf({document(0, 0)})).result);
    EXPECT_EQ(clipboard()->getItemCount(), 1u);

    // The column "c1" of the shorter assembly spells the same as its neighbours after these renames.
    for (uint64_t key = 0; key < 3; ++key)
        document(key, 1)->setNameValue("one");
    auto same = on<NModel::CRenameDocument>(document(2, 1));
    auto sameTask = NProcess::MTask::Create(same);
    EXPECT_EQ(same->getNewName()->getValue(), "one");
    // The offered name is left as it is. The command succeeds, but it must not record a step,
    // since a new step would discard the waiting redo.
    EXPECT_TRUE(same->execute(sameTask));
    auto assembly = on<NModel::CRenameAssembly>(model->assembly(1));
    auto assemblyTask = NProcess::MTask::Create(assembly);
    EXPECT_TRUE(assembly->execute(assemblyTask));

    // The only step so far was rolled back at the start, so anything to undo here would come from
    // the copy or the renames.
    EXPECT_FALSE(canUndo());
    ASSERT_TRUE(manager->canCommitTransaction(model));
    // The redo still works after all of this and writes "Sunset" over the "one" set in between.
    ASSERT_TRUE(manager->commitTransaction(model));
    EXPECT_EQ(model->documentNames(0), (Names{"a0", "Sunset", "a2", "a3", "a4"}));
}

TEST_F(DocumentCommandsTest, CutRemovesTheColumnsAndPasteRestoresCopiesAsOftenAsAsked)
{
    auto cut = on<NModel::CCutDocument>(document(0, 1));
    ASSERT_TRUE(cut);
    EXPECT_TRUE(playAction(cut, selectionOf({document(0, 1)})).result);
    EXPECT_EQ(model->documentNames(0), (Names{"a0", "a2", "a3", "a4"}));
    EXPECT_EQ(model->documentNames(2), (Names{"c0"}));
    ASSERT_EQ(clipboard()->getItemCount(), 1u);
    // The item is marked as cut, unlike the copy test's items.
    EXPECT_EQ(clipboard()->getItem(0)->getMode(), MClipboardItem::ModeCut);

    auto paste = on<NModel::CPasteDocument>(document(0, 0));
    EXPECT_TRUE(playAction(paste, selectionOf({document(0, 0)})).result);
    // The second paste has to work like the first, so pasting must not use up a cut item. Both go
    // in right after "a0", which gives a0, a1, a1, a2.
    EXPECT_TRUE(playAction(paste, selectionOf({document(0, 0)})).result);
    EXPECT_EQ(model->documentNames(0), (Names{"a0", "a1", "a1", "a2", "a3", "a4"}));
    EXPECT_EQ(model->documentNames(2), (Names{"c0", "c1", "c1"}));

    // The paste is inactive as soon as nothing on the clipboard is a column.
    clipboard()->clear();
    clipboard()->addItem(document(0, 0));
    EXPECT_FALSE(isOffered(paste, selectionOf({document(0, 0)})));
}

TEST_F(DocumentCommandsTest, DuplicatingInsertsTheColumnRightAfterItWithItsOwnOperations)
{
    auto operation = ProjectBlur::Create();
    ASSERT_TRUE(document(0, 2)->addOperation(operation));
    auto duplicate = on<NModel::CDuplicateDocument>(document(0, 2));
    ASSERT_TRUE(duplicate);
    auto task = NProcess::MTask::Create(duplicate);
    // With no context the command does not fall back on its target; it warns and returns false.
    EXPECT_FALSE(duplicate->execute(task));
    EXPECT_EQ(task->getWarningsValue(), Names{"Select the document to duplicate"});

    // Column 2 is repeated at position 3 in the first two assemblies. The last one ends before it
    // and keeps its two documents.
    EXPECT_TRUE(playAction(duplicate, selectionOf({document(0, 2)})).result);
    EXPECT_EQ(model->documentNames(0), (Names{"a0", "a1", "a2", "a2", "a3", "a4"}));
    EXPECT_EQ(model->documentNames(1), (Names{"b0", "b1", "b2", "b2", "b3", "b4"}));
    EXPECT_EQ(model->documentNames(2), (Names{"c0", "c1"}));
    auto copied = document(0, 3);
    ASSERT_NE(copied, document(0, 2));
    auto sequence = copied->getOperationSequence();
    ASSERT_EQ(sequence->getOperationCount(), 1u);
    // The operation must be copied too; a shared one would let an edit of the duplicate change the
    // original.
    EXPECT_NE(sequence->getOperation(0), operation);
    // The links back must lead to the copies: operation to new sequence, sequence to new document,
    // document to its assembly. A link left on the original would make later edits act on the
    // wrong document.
    EXPECT_EQ(sequence->getOperation(0)->getOperationSequence(), sequence);
    EXPECT_EQ(sequence->getModelItem(), copied);
    EXPECT_EQ(copied->getDocumentAssembly(), model->assembly(0));
    // Duplicating does not go through the clipboard, so whatever the user had there is kept.
    EXPECT_EQ(clipboard()->getItemCount(), 0u);
}

TEST_F(DocumentCommandsTest, TheGenericCommandsHandTheirWorkToTheDocumentCommands)
{
    auto selection = selectionOf({document(1, 1)});
    auto remove = commandFor<NModel::CModelRemove>(model, model);
    ASSERT_TRUE(remove);
    // The last selected item gets the work, here "b1". Its assembly then counts, so "a0" is
    // ignored and column 1 is removed.
    EXPECT_TRUE(playAction(remove, selectionOf({document(0, 0), document(1, 1)})).result);
    EXPECT_EQ(model->documentNames(0), (Names{"a0", "a2", "a3", "a4"}));

    auto copy = commandFor<NModel::CModelCopy>(model, model);
    EXPECT_TRUE(playAction(copy, selectionOf({document(0, 0)})).result);
    auto paste = commandFor<NModel::CModelPaste>(model, model);
    // After the removal position 3 holds "a4", so the copy of "a0" lands at the end. The steps
    // from here on build on each other's result.
    EXPECT_TRUE(playAction(paste, selectionOf({document(0, 3)})).result);
    EXPECT_EQ(model->documentNames(0), (Names{"a0", "a2", "a3", "a4", "a0"}));
    auto cut = commandFor<NModel::CModelCut>(model, model);
    // Position 4 is the copy just pasted, so cutting it returns to the four names from before.
    EXPECT_TRUE(playAction(cut, selectionOf({document(0, 4)})).result);
    EXPECT_EQ(model->documentNames(0), (Names{"a0", "a2", "a3", "a4"}));
    auto duplicate = commandFor<NModel::CModelDuplicate>(model, model);
    EXPECT_TRUE(playAction(duplicate, selectionOf({document(0, 3)})).result);
    EXPECT_EQ(model->documentNames(0), (Names{"a0", "a2", "a3", "a4", "a4"}));
}

// The generic Rename asks for the name (the command action shows its input dialog), offering the selected
// item's, and the item's own rename gets what the user typed: a document's whole column, an operation.
TEST_F(DocumentCommandsTest, TheGenericRenameRenamesTheSelectionToWhatTheUserTyped)
{
    auto rename = commandFor<NModel::CModelRename>(model, model);
    ASSERT_TRUE(rename);
    auto type = rename->getType();
    // The input dialog is described on the type: without these decorations and the NewName field
    // the user could not be asked for a name.
    for (const char* key : {Attribute::UIInputDialog, Attribute::UIInputWidget})
        EXPECT_TRUE(type->findDecoration(key)) << key;
    EXPECT_TRUE(type->getFieldDef("NewName"));

    auto operation = ProjectBlur::Create();
    operation->setNameValue("Blur");
    ASSERT_TRUE(document(0, 2)->addOperation(operation));
    struct Case
    {
        MObject::Shared selected;
        std::string offered, typed;
        // Reads the current name at each call, because it is compared once after the rename and
        // again after the undo.
        std::function<std::string()> result;
    };
    const Case cases[] = {
        {document(1, 1), "b1", "Dusk", [&] { return model->documentNames(1)[1]; }},
        {operation, "Blur", "Soft", [&] { return operation->getNameValue(); }},
    };
    for (const auto& c : cases) {
        // One command serves both cases, so a new initialisation must replace the delegate and the
        // name left from the previous round.
        auto task = NProcess::MTask::Create(rename);
        task->setContext(selectionOf({c.selected}));
        // Making the task initialised the command before there was a selection. It has to run
        // again once the context is set, or the name of the selected item would not be offered.
        ASSERT_TRUE(rename->initialize(task));
        ASSERT_TRUE(rename->getNewName());
        EXPECT_EQ(rename->getNewName()->getValue(), c.offered);
        rename->getNewName()->setValue(c.typed);
        // The checks follow the typing, as activity and validation must hold with the new name and
        // must not put the offered one back.
        ASSERT_TRUE(rename->isActive(task));
        ASSERT_TRUE(rename->validate(task));
        EXPECT_TRUE(rename->execute(task));
        EXPECT_EQ(c.result(), c.typed);
        // A single undo must restore the old name, so handing the work on may not add a step of
        // its own.
        undo();
        EXPECT_EQ(c.result(), c.offered);
    }
}
