#include "ReflectionProbes.h"

#include "Model/MClipboard.h"
#include "Reflection/MString.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

using namespace NModel;
using namespace NReflection;
using ReflectionProbes::ProbeEntity;

namespace {

std::vector<int> modesOf(const MClipboard& clipboard)
{
    std::vector<int> modes;
    for (uint64_t i = 0; i < clipboard.getItemCount(); ++i)
        modes.push_back(clipboard.getItem(i)->getMode());
    return modes;
}

} // namespace

TEST(ClipboardTest, KeepsTheObjectsThemselvesInOrderWithTheirModes)
{
    auto clipboard = MClipboard::Create();
    EXPECT_FALSE(clipboard->isTransactionable());
    ASSERT_TRUE(clipboard->getClipboardItems());
    EXPECT_FALSE(clipboard->getClipboardItems()->isTransactionable());
    EXPECT_EQ(clipboard->getItemCount(), 0u);
    EXPECT_FALSE(clipboard->getItem(0));

    auto first = MString::Create("a");
    auto second = MString::Create("b");
    auto copied = clipboard->addItem(first);
    auto cut = clipboard->addCutItem(second);
    clipboard->addItem(first);
    EXPECT_EQ(clipboard->getItemCount(), 3u);
    EXPECT_EQ(copied->getObject(), first);
    EXPECT_EQ(cut->getObject(), second);
    EXPECT_EQ(modesOf(*clipboard), (std::vector<int>{MClipboardItem::ModeCopy, MClipboardItem::ModeCut,
                                                     MClipboardItem::ModeCopy}));
    EXPECT_EQ(MClipboardItem::Create()->getMode(), MClipboardItem::ModeNone);
    EXPECT_FALSE(clipboard->getItem(3));

    clipboard->clear();
    EXPECT_EQ(clipboard->getItemCount(), 0u);
}

TEST(ClipboardTest, AdoptsOnlyObjectsWithoutOwnerAndKeepsCutObjectsAlive)
{
    auto clipboard = MClipboard::Create();
    auto holder = ProbeEntity::Create();
    auto owned = ProbeEntity::Create();
    holder->setChild(owned);
    auto item = clipboard->addItem(owned);
    EXPECT_EQ(owned->getOwner(), holder);

    std::weak_ptr<MObject> loose;
    {
        auto orphan = ProbeEntity::Create();
        loose = orphan;
        auto cutItem = clipboard->addCutItem(orphan);
        EXPECT_EQ(orphan->getOwner(), cutItem);
    }
    EXPECT_FALSE(loose.expired());
    clipboard->clear();
    EXPECT_TRUE(loose.expired());
    EXPECT_EQ(owned->getOwner(), holder);
}

TEST(ClipboardTest, AnswersItsOwnItemsOfATypeAndNeverNull)
{
    auto clipboard = MClipboard::Create();
    EXPECT_EQ(clipboard->getClipboardItemsOfType(MEntity::Class())->getItemCount(), 0u);
    auto entityItem = clipboard->addItem(ProbeEntity::Create());
    clipboard->addItem(MString::Create("text"));
    clipboard->addItem(nullptr);
    auto entities = clipboard->getClipboardItemsOfType(MEntity::Class());
    ASSERT_EQ(entities->getItemCount(), 1u);
    EXPECT_EQ(entities->getItem(0), entityItem);
    EXPECT_EQ(clipboard->getClipboardItemsOfType(MObject::Class())->getItemCount(), 2u);
    // The query leaves the items where they are.
    EXPECT_EQ(clipboard->getItemCount(), 3u);
    EXPECT_EQ(entityItem->getOwner(), clipboard->getClipboardItems());
}

TEST(ClipboardTest, TellsItsObserversOfItsOwnListOnly)
{
    auto clipboard = MClipboard::Create();
    auto observer = ProbeEntity::Create();
    clipboard->addObserver(observer);
    clipboard->addItem(MString::Create("a"));
    clipboard->clear();
    std::vector<std::string> kinds;
    for (const auto& change : observer->changes) {
        kinds.push_back(change.kind);
        EXPECT_EQ(change.source, clipboard.get());
    }
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "insert"), kinds.end());
    EXPECT_NE(std::find(kinds.begin(), kinds.end(), "remove"), kinds.end());

    // A change reported by another object passes by.
    observer->changes.clear();
    auto stranger = ProbeEntity::Create();
    clipboard->handleChange(stranger, stranger, "Label", nullptr);
    EXPECT_TRUE(observer->changes.empty());
}

TEST(ClipboardTest, IsNeverPartOfAnUndoStep)
{
    auto clipboard = MClipboard::Create();
    const auto& manager = MTransactionManager::Singleton();
    EXPECT_FALSE(manager->beginTransaction(clipboard, 1));
    clipboard->addItem(MString::Create("a"));
    EXPECT_FALSE(manager->canRollbackTransaction(clipboard));
    EXPECT_EQ(clipboard->getItemCount(), 1u);
}
