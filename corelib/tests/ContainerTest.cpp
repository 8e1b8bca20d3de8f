#include "ContainerProbe.h"

#include "Reflection/MObjectSet.h"
#include "Reflection/MObjectVector.h"

#include <gtest/gtest.h>

using namespace NReflection;
using namespace ContainerProbe;

namespace {

std::shared_ptr<MObjectVector> vectorOf(std::initializer_list<MObject::Shared> items)
{
    // Made unshared and filled, so that no item gets an owner yet; then shared.
    auto vector = std::make_shared<MObjectVector>();
    for (const auto& i : items)
        vector->add(i);
    vector->setIsShared(true);
    return vector;
}

} // namespace

TEST(Container, SetItemOwnersAdoptsOnlyOwnerlessItemsAndWalksThemOnce)
{
    auto loose = MObject::Create();
    auto inner = vectorOf({loose});
    auto elsewhere = MObjectVector::Create();
    auto taken = vectorOf({MObject::Create()});
    elsewhere->add(taken);
    auto root = vectorOf({inner, taken, nullptr});

    EXPECT_TRUE(root->setItemOwners());
    EXPECT_EQ(inner->getOwner(), root);
    EXPECT_EQ(loose->getOwner(), inner);
    // An item that has an owner keeps it, and its own items are not walked.
    EXPECT_EQ(taken->getOwner(), elsewhere);
    EXPECT_EQ(taken->get(0)->getOwner(), nullptr);
    // The walk's own bookkeeping never becomes anybody's owner.
    EXPECT_EQ(root->getOwner(), nullptr);

    EXPECT_FALSE(std::make_shared<MObjectVector>()->setItemOwners());
}

TEST(Container, SetItemOwnersEndsOnCyclesAndSkipsReferences)
{
    auto first = std::make_shared<MObjectVector>();
    auto second = std::make_shared<MObjectVector>();
    first->add(second);
    second->add(first);
    first->setIsShared(true);
    second->setIsShared(true);
    EXPECT_TRUE(first->setItemOwners());
    EXPECT_EQ(second->getOwner(), first);
    EXPECT_EQ(first->getOwner(), nullptr);
    // Break the strong cycle the test made.
    second->clear();

    auto referred = MObject::Create();
    auto references = MWeakObjectVector::Create();
    references->add(referred);
    EXPECT_TRUE(references->setItemOwners());
    EXPECT_EQ(referred->getOwner(), nullptr);
}

TEST(Container, UnsetItemOwnersClearsOnlyLinksToTheContainer)
{
    auto mine = MObject::Create();
    auto other = MObjectVector::Create();
    auto theirs = MObject::Create();
    other->add(theirs);
    auto root = vectorOf({mine, theirs});
    root->setItemOwners();
    ASSERT_EQ(mine->getOwner(), root);

    EXPECT_TRUE(root->unsetItemOwnersRec(std::make_shared<MObjectSet>(), false));
    EXPECT_EQ(mine->getOwner(), nullptr);
    EXPECT_EQ(theirs->getOwner(), other);

    auto visited = std::make_shared<MObjectSet>();
    visited->insertValue(root);
    EXPECT_FALSE(root->unsetItemOwnersRec(visited, false));
}

TEST(Container, OwnerCallsAnswerTrueEvenWhenRefused)
{
    auto container = MObjectVector::Create();
    auto first = MObjectVector::Create(), second = MObjectVector::Create();
    EXPECT_TRUE(container->setOwner(first));
    EXPECT_TRUE(container->setOwner(second));
    EXPECT_EQ(container->getOwner(), first);
    EXPECT_TRUE(container->unsetOwner(second));
    EXPECT_EQ(container->getOwner(), first);
    EXPECT_TRUE(container->setIsRootOwner(true));
    EXPECT_TRUE(container->isRootOwner());
}

TEST(Container, ShallowDuplicateLeavesTheSharedItemsAlone)
{
    auto source = MObjectVector::Create();
    auto back = MWeakObjectVector::Create();
    back->add(source);
    source->add(back);

    auto copy = std::static_pointer_cast<MObjectVector>(source->duplicate(false));
    ASSERT_EQ(copy->count(), 1u);
    EXPECT_EQ(copy->get(0), back);
    // The item belongs to the source and still refers to it, not to the copy.
    EXPECT_EQ(back->get(0), source);
    EXPECT_EQ(back->getOwner(), source);
}

TEST(Container, DeepDuplicateRedirectsReferencesIntoTheCopy)
{
    auto outside = MObject::Create();
    auto source = MObjectVector::Create();
    auto part = MObjectVector::Create();
    auto references = MWeakObjectVector::Create();
    source->add(part);
    source->add(references);
    references->add(part);
    references->add(outside);

    auto copy = std::static_pointer_cast<MObjectVector>(source->duplicate(true));
    ASSERT_EQ(copy->count(), 2u);
    auto partCopy = copy->get(0);
    auto referencesCopy = IContainer::Cast(copy->get(1));
    ASSERT_NE(referencesCopy, nullptr);
    EXPECT_NE(partCopy, part);
    EXPECT_EQ(partCopy->getOwner(), copy);
    EXPECT_EQ(referencesCopy->get(uint64_t(0)), partCopy);
    EXPECT_EQ(referencesCopy->get(uint64_t(1)), outside);
    // The source is untouched.
    EXPECT_EQ(references->get(0), part);
}

TEST(Container, DeepDuplicateOfAStrongCycleEnds)
{
    auto first = MObjectVector::Create();
    auto second = MObjectVector::Create();
    first->add(second);
    second->add(first);

    auto copy = std::static_pointer_cast<MObjectVector>(first->duplicate(true));
    ASSERT_EQ(copy->count(), 1u);
    auto secondCopy = std::static_pointer_cast<MObjectVector>(copy->get(0));
    ASSERT_NE(secondCopy, nullptr);
    EXPECT_NE(secondCopy, second);
    EXPECT_EQ(secondCopy->get(0), copy);

    // Break the strong cycles the test made.
    second->clear();
    secondCopy->clear();
}

TEST(Container, DuplicateSkipsUncopyableItems)
{
    auto kept = MObject::Create();
    auto skipped = MObject::Create();
    skipped->setIsCopyable(false);
    auto source = MObjectVector::Create();
    source->add(kept);
    source->add(skipped);
    auto copy = std::static_pointer_cast<MObjectVector>(source->duplicate(true));
    ASSERT_EQ(copy->count(), 1u);
    EXPECT_NE(copy->get(0), kept);
    EXPECT_EQ(copy->get(0)->getType(), kept->getType());
}
