/*
 * Tests the generic model commands, which leave the work to a delegate command picked from the
 * selection. Probe items stand in for real model objects, and probe remove and paste commands are
 * tied to them by type association. The fixture defines those probes and opens a project, then the
 * tests offer or play a generic command with some selection and look at which delegate it took, on
 * which target, and what reached the tasks. The last test is separate: it walks the registered
 * command types and checks their shortcut keys.
 */
#include "ProjectProbes.h"

#include "Command/CEditCommands.h"
#include "Command/CModelDelegateCommand.h"
#include "Model/MClipboard.h"
#include "Reflection/ClassDefinition.h"

#include "Reflection/AttributeKeys.h"
#include "Reflection/MObjectFactory.h"

#include <gtest/gtest.h>

#include <map>

using namespace ProjectProbes;
using namespace NReflection;
using CommandProbes::isOffered;
using CommandProbes::playAction;
using CommandProbes::selectionOf;

namespace DelegateProbes {

// Items to select: one kind with commands, one derived from it without associations of its own, and one
// without any.
class EditItem : public MEntity
{
    ZAVREK_CLASS(EditItem, MEntity, ZAVREK_NO_FIELDS)
};

// Has no remove command of its own, so removing one shows whether the lookup climbs to the parent
// type.
class SubEditItem : public EditItem
{
    ZAVREK_CLASS(SubEditItem, EditItem, ZAVREK_NO_FIELDS)
};

class PlainItem : public MEntity
{
    ZAVREK_CLASS(PlainItem, MEntity, ZAVREK_NO_FIELDS)
};

// Two remove commands of the item, in association order; each says what it did on its task.
class EditItemRemove : public NModel::CRemoveCommand
{
    ZAVREK_CLASS(EditItemRemove, NModel::CRemoveCommand, ZAVREK_NO_FIELDS)

protected:
    // Passes validation but leaves a warning, so a test can tell from the task that validation
    // reached this command and with which target.
    bool doValidate(const TaskShared& task) override
    {
        // The cast is unchecked. It holds because the command is associated with EditItem, so its
        // targets are EditItem or derived from it, and both are MEntity.
        task->addWarning("checked " + std::static_pointer_cast<MEntity>(getTarget())->getNameValue());
        return true;
    }
    bool doExecute(const TaskShared& task) override
    {
        // Reports a warning and an error and then returns false, which lets a test tell "was
        // executed" apart from "succeeded".
        task->addWarning("removed " + std::static_pointer_cast<MEntity>(getTarget())->getNameValue());
        task->addError("failed once");
        return false;
    }
};

// A second candidate for the same item type; without it the association order would have no effect
// on the remove test.
class EditItemRemoveLater : public NModel::CRemoveCommand
{
    ZAVREK_CLASS(EditItemRemoveLater, NModel::CRemoveCommand, ZAVREK_NO_FIELDS)
};

// Paste commands that take texts, entities and anything.
template <class Accepted> bool acceptsAs(const std::shared_ptr<MType>& type)
{
    // A null type is refused before is() is reached. Derived types count as well, so
    // acceptsAs<MObject> takes strings, integers and entities alike.
    return type && type->is(Accepted::Class());
}

class EditItemPasteText : public NModel::CPasteCommand
{
    ZAVREK_CLASS(EditItemPasteText, NModel::CPasteCommand, ZAVREK_NO_FIELDS)

public:
    bool acceptsItemType(const std::shared_ptr<MType>& type) override { return acceptsAs<MString>(type); }
};

class EditItemPasteEntity : public NModel::CPasteCommand
{
    ZAVREK_CLASS(EditItemPasteEntity, NModel::CPasteCommand, ZAVREK_NO_FIELDS)

public:
    bool acceptsItemType(const std::shared_ptr<MType>& type) override { return acceptsAs<MEntity>(type); }
};

// Associated with SubEditItem only, so it is a candidate for the derived item and not for a plain
// EditItem.
class SubEditItemPasteAll : public NModel::CPasteCommand
{
    ZAVREK_CLASS(SubEditItemPasteAll, NModel::CPasteCommand, ZAVREK_NO_FIELDS)

public:
    bool acceptsItemType(const std::shared_ptr<MType>& type) override { return acceptsAs<MObject>(type); }
};

// The definitions of the commands call Class() of their item type first, because the association
// that follows refers to that type by its name as a string.
ZAVREK_DEFINE_CLASS(EditItem, "MEntity", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(SubEditItem, "EditItem", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(PlainItem, "MEntity", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(EditItemRemove, "CRemoveCommand", ZAVREK_NO_FIELDS, EditItem::Class();
                    type->addBidirectionalAssociate("EditItem");)
ZAVREK_DEFINE_CLASS(EditItemRemoveLater, "CRemoveCommand", ZAVREK_NO_FIELDS, EditItem::Class();
                    type->addBidirectionalAssociate("EditItem");)
ZAVREK_DEFINE_CLASS(EditItemPasteText, "CPasteCommand", ZAVREK_NO_FIELDS, EditItem::Class();
                    type->addBidirectionalAssociate("EditItem");)
ZAVREK_DEFINE_CLASS(EditItemPasteEntity, "CPasteCommand", ZAVREK_NO_FIELDS, EditItem::Class();
                    type->addBidirectionalAssociate("EditItem");)
ZAVREK_DEFINE_CLASS(SubEditItemPasteAll, "CPasteCommand", ZAVREK_NO_FIELDS, SubEditItem::Class();
                    type->addBidirectionalAssociate("SubEditItem");)

void defineProbes()
{
    // Items come before commands, and EditItemRemove before EditItemRemoveLater. Keep that order:
    // the remove test expects the former to be first in association order.
    EditItem::Class();
    SubEditItem::Class();
    PlainItem::Class();
    EditItemRemove::Class();
    EditItemRemoveLater::Class();
    EditItemPasteText::Class();
    EditItemPasteEntity::Class();
    SubEditItemPasteAll::Class();
}

template <class T> std::shared_ptr<T> item(const std::string& name)
{
    auto made = T::Create();
    made->setNameValue(name);
    return made;
}

} // namespace DelegateProbes

using namespace DelegateProbes;

namespace {

class DelegatingCommandsTest : public ProjectFixture
{
protected:
    void SetUp() override
    {
        ProjectFixture::SetUp();
        defineProbes();
        model = openProject("Mine");
    }
    // The project itself is the target here, as the generic commands require; the selected items
    // are passed separately as the task's context.
    template <class C> std::shared_ptr<C> generic() { return commandFor<C>(model, model); }
    std::shared_ptr<MClipboard> clipboard() { return MClipboard::Cast(model->getClipboard()); }

    std::shared_ptr<ProjectModel> model;
};

std::string delegateTypeName(const NModel::CModelDelegateCommand& command)
{
    auto delegate = command.getDelegateCommand();
    return delegate ? delegate->getType()->getNameValue() : "<none>";
}

} // namespace

TEST_F(DelegatingCommandsTest, TheLastSelectedItemWithACommandOfTheKindGetsTheWork)
{
    auto remove = generic<NModel::CModelRemove>();
    ASSERT_TRUE(remove);
    auto first = item<EditItem>("first");
    auto second = item<SubEditItem>("second");
    auto plain = item<PlainItem>("plain");

    // Of the three, plain has no remove command and is passed over, which leaves second as the
    // last usable item; first is not touched.
    auto run = playAction(remove, selectionOf({first, second, plain}));
    EXPECT_TRUE(run.executed);
    // The derived item uses its parent type's command, the first of them in association order.
    EXPECT_EQ(delegateTypeName(*remove), "EditItemRemove");
    EXPECT_EQ(remove->getDelegateCommand()->getTarget(), second);
    // What the delegate says while validating is on the command's own task; what it says while executing
    // reaches the task the user ran too.
    EXPECT_EQ(run.warnings, (std::vector<std::string>{"checked second", "removed second"}));
    // Exactly one entry: the delegate's error must be handed on once, not once for each task. The
    // false result of the delegate also becomes the result of the run, although the command did
    // execute.
    EXPECT_EQ(run.errors, std::vector<std::string>{"failed once"});
    EXPECT_FALSE(run.result);
    ASSERT_TRUE(remove->getDelegateTask());
    EXPECT_EQ(remove->getDelegateTask()->getRunnable(), remove->getDelegateCommand());

    EXPECT_FALSE(isOffered(remove, selectionOf({plain})));
    EXPECT_FALSE(isOffered(remove, selectionOf({})));
    // An item without commands does not block the others: plain is last, yet first still makes the
    // command available.
    EXPECT_TRUE(isOffered(remove, selectionOf({first, plain})));
}

TEST_F(DelegatingCommandsTest, AreNeitherActiveNorValidWithoutAProjectTarget)
{
    auto selection = selectionOf({item<EditItem>("first")});
    // Has the right target but no owner, which is already enough to keep it from being offered.
    auto lone = NModel::CModelRemove::Create();
    lone->setTarget(model);
    EXPECT_FALSE(isOffered(lone, selection));
    // The reverse case: the owner is the project, but the target is an item.
    auto misplaced = NModel::CModelRemove::Create();
    misplaced->setTarget(item<EditItem>("target"));
    misplaced->setOwner(model);
    EXPECT_FALSE(isOffered(misplaced, selection));
    // Validation is called directly as well, since it has to refuse the wrong target by itself and
    // not rely on the earlier activity check.
    auto task = NProcess::MTask::Create(misplaced);
    task->setContext(selection);
    EXPECT_FALSE(misplaced->validate(task));
}

TEST_F(DelegatingCommandsTest, PasteChoosesByTheFirstClipboardObject)
{
    auto paste = generic<NModel::CModelPaste>();
    ASSERT_TRUE(paste);
    auto base = selectionOf({item<EditItem>("base")});
    auto derived = selectionOf({item<SubEditItem>("derived")});
    // Nothing has been put on the clipboard yet, so there is no object to choose by.
    EXPECT_FALSE(isOffered(paste, base));

    clipboard()->clear();
    clipboard()->addItem(MString::Create("text"));
    // The entity in second place must not influence the choice; the text in front of it decides.
    clipboard()->addItem(item<PlainItem>("entity"));
    ASSERT_TRUE(isOffered(paste, base));
    EXPECT_EQ(delegateTypeName(*paste), "EditItemPasteText");
    // The ancestor's paste commands come first.
    ASSERT_TRUE(isOffered(paste, derived));
    // SubEditItemPasteAll would take the text too, but it is asked after the commands of EditItem.
    EXPECT_EQ(delegateTypeName(*paste), "EditItemPasteText");

    clipboard()->clear();
    clipboard()->addItem(item<PlainItem>("entity"));
    // The same paste command is used again, so the delegate has to be chosen anew at each offer; a
    // remembered EditItemPasteText would be wrong now.
    ASSERT_TRUE(isOffered(paste, base));
    EXPECT_EQ(delegateTypeName(*paste), "EditItemPasteEntity");

    // Only the first object decides: one that no candidate takes makes Paste inactive.
    clipboard()->clear();
    clipboard()->addItem(MInteger::Create(1));
    clipboard()->addItem(MString::Create("text"));
    EXPECT_FALSE(isOffered(paste, base));
    // Both commands of EditItem refuse the integer, and the search goes on to the derived item's
    // own command.
    ASSERT_TRUE(isOffered(paste, derived));
    EXPECT_EQ(delegateTypeName(*paste), "SubEditItemPasteAll");
    clipboard()->clear();
    // A null object has no type to match, so even the command that accepts any MObject is not
    // offered.
    clipboard()->addItem(nullptr);
    EXPECT_FALSE(isOffered(paste, derived));
}

// A key reaches one action: every key that a generic edit or clipboard command holds belongs to no command
// it hands its work to, so that both never stand in one window under the same key.
TEST_F(DelegatingCommandsTest, EveryKeyBelongsToOneCommand)
{
    // The factory can only list types that are defined, so this has to run before the loop.
    MObjectFactory::Singleton()->defineTypes();
    std::map<std::string, std::vector<std::string>> holders;
    auto factory = MObjectFactory::Singleton();
    for (uint64_t i = 0; i < factory->getClassCount(); ++i) {
        auto type = factory->getClass(i);
        // Abstract commands are left out, as are types that are not commands.
        if (!type || !type->is(NCommand::MCommand::Class()) || type->isAbstract())
            continue;
        auto key = type->findDecoration(Attribute::UIShortcut);
        if (key && key->isScalar() && !key->toString().empty())
            holders[key->toString()].push_back(type->getNameValue());
    }
    // operator[] adds an empty list for a missing key, so a key that no command holds fails here
    // with size 0 instead of going unnoticed.
    for (const char* key : {"Del", "Ctrl+D", "F2", "Ctrl+X", "Ctrl+C", "Ctrl+V"})
        EXPECT_EQ(holders[key].size(), 1u) << key;
    for (const auto& [key, names] : holders)
        EXPECT_EQ(names.size(), 1u) << key << ": " << ::testing::PrintToString(names);
}
