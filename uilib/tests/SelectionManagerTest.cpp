/*
 * Checks that WSelectionManager keeps its records per container in step with the one context list
 * that all containers share. The fixture joins a new manager to a new context before each test,
 * and the last test builds a manager without one to show that the context is required. Tests act
 * through the manager and read the outcome from the context's items, the container records and the
 * Qt signals.
 */
#include "UiTestSupport.h"

#include "CoreUi/WSelectionManager.h"
#include "Reflection/MContext.h"
#include "Reflection/MString.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace CoreUi;
using namespace NReflection;

namespace {

class SelectionManager : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ZavrekTest::defineUiTypes();
        manager = WSelectionManager::Create();
        context = MContext::Create();
        manager->setContext(context);
    }

    std::vector<MObject::Shared> contextItems() const
    {
        return ZavrekTest::itemsOf(context->getContextItems());
    }

    WSelectionManager::Shared manager;
    MContext::Shared context;
    // Plain strings stand in for the containers as well as for the items, so no widget is needed
    // to test the bookkeeping.
    MObject::Shared listA = MString::Create(std::string("list A"));
    MObject::Shared listB = MString::Create(std::string("list B"));
    MObject::Shared one = MString::Create(std::string("one"));
    MObject::Shared two = MString::Create(std::string("two"));
};

} // namespace

TEST_F(SelectionManager, KeepsOneRecordPerContainerAndTheContextInSelectionOrder)
{
    QSignalSpy selected(manager.get(), &WSelectionManager::itemsSelected);
    EXPECT_TRUE(manager->selectItem(listA, one));
    EXPECT_TRUE(manager->selectItem(listB, two));
    EXPECT_FALSE(manager->selectItem(listA, one)) << "an item is selected once per container";
    EXPECT_FALSE(manager->selectItem(listA, nullptr));
    // Four calls but two signals: the repeated item and the null item are refused silently.
    EXPECT_EQ(selected.count(), 2);
    EXPECT_EQ(contextItems(), (std::vector<MObject::Shared>{one, two}));
    EXPECT_EQ(manager->getSelectedContainers()->getItemCount(), 2u);
    ASSERT_TRUE(manager->findSelectedObject(listA));
    EXPECT_EQ(manager->findSelectedObject(listA)->getItems()->getItemCount(), 1u);
    // This creates a new object with the same text as listA, so a lookup by value would wrongly
    // find a record.
    EXPECT_FALSE(manager->findSelectedObject(MString::Create(std::string("list A"))))
        << "records are found by the container itself, not by an equal one";

    // Raising puts the item last in the context: commands take the newest item of their type.
    EXPECT_TRUE(manager->raiseItem(listA, one));
    EXPECT_EQ(contextItems(), (std::vector<MObject::Shared>{two, one}));
    // An item that was not selected in the container cannot be raised, and the call does not
    // select it as a side effect of failing.
    EXPECT_FALSE(manager->raiseItem(listA, MString::Create(std::string("stranger"))));
}

TEST_F(SelectionManager, DeselectingRemovesOneContextEntryAndEmptiedRecords)
{
    // The same item selected in two containers stands twice in the context.
    ASSERT_TRUE(manager->selectItem(listA, one));
    ASSERT_TRUE(manager->selectItem(listB, one));
    ASSERT_TRUE(manager->selectItem(listA, two));
    QSignalSpy deselected(manager.get(), &WSelectionManager::itemsDeselected);

    // The context holds one, one, two at this point. Clearing listB takes out a single "one",
    // because listA still has that item selected.
    EXPECT_TRUE(manager->deselectAll(listB));
    EXPECT_EQ(contextItems(), (std::vector<MObject::Shared>{one, two}));
    EXPECT_FALSE(manager->findSelectedObject(listB));
    EXPECT_EQ(manager->getSelectedContainers()->getItemCount(), 1u);

    EXPECT_TRUE(manager->deselectItem(listA, one));
    EXPECT_TRUE(manager->deselectItem(listA, two));
    EXPECT_TRUE(contextItems().empty());
    EXPECT_FALSE(manager->findSelectedObject(listA)) << "the emptied record goes";
    EXPECT_EQ(manager->getSelectedContainers()->getItemCount(), 0u);
    // One signal for deselectAll on listB and one for each of the two deselectItem calls on listA.
    EXPECT_EQ(deselected.count(), 3);

    EXPECT_FALSE(manager->deselectItem(listA, one)) << "nothing selected there any more";
    EXPECT_FALSE(manager->deselectAll(listA));
}

TEST_F(SelectionManager, SelectsManyAtOnceAndClearsEverything)
{
    auto items = MObjectVector::Create();
    items->addItem(one);
    items->addItem(two);
    // "one" is in the list twice, yet it must reach the context once, and the whole batch is
    // announced by a single signal.
    items->addItem(one);
    QSignalSpy selected(manager.get(), &WSelectionManager::itemsSelected);
    EXPECT_TRUE(manager->selectItems(listA, items));
    EXPECT_EQ(selected.count(), 1);
    EXPECT_EQ(contextItems(), (std::vector<MObject::Shared>{one, two}));
    EXPECT_FALSE(manager->selectItems(listA, nullptr));

    manager->clearSelection();
    EXPECT_TRUE(contextItems().empty());
    EXPECT_FALSE(manager->findSelectedObject(listA));
    // A cleared manager selects again from scratch.
    EXPECT_TRUE(manager->selectItem(listA, two));
    // "two" was selected in listA before the clearing. A leftover record would make this selection
    // fail as a duplicate.
    EXPECT_EQ(contextItems(), (std::vector<MObject::Shared>{two}));
}

TEST_F(SelectionManager, SelectsNothingWithoutAContext)
{
    // setContext() is never called on this manager, so both calls must return false instead of
    // failing on the absent context.
    auto bare = WSelectionManager::Create();
    EXPECT_FALSE(bare->selectItem(listA, one));
    EXPECT_FALSE(bare->deselectItem(listA, one));
}
