/*
 * Checks how an object links to its owner, its referees and its observers, and what those links
 * answer once their target has died. The owner is a single weak link upwards: setOwner refuses a
 * second owner and any cycle, and getRootOwner walks along it. Referees and observers are lists
 * kept by the object itself, which hold their entries weakly and keep dead ones in the count. The
 * last two tests ask an object whose type belongs to no package for its component and product, and
 * read the trace and the log.
 */
#include "ReflectionProbes.h"

#include "Core/MessageLog.h"
#include "Reflection/MField.h"
#include "Reflection/MObject.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MType.h"

#include <gtest/gtest.h>

using namespace NReflection;
using ReflectionProbes::ProbeEntity;

TEST(Ownership, SetOwnerLinksOnlySharedUnownedObjects)
{
    // Lives on the stack, so no shared pointer manages it, and setOwner refuses to link it.
    MObject plain;
    auto a = MObject::Create();
    EXPECT_FALSE(plain.setOwner(a));
    EXPECT_EQ(plain.getOwner(), nullptr);

    auto object = MObject::Create();
    auto b = MObject::Create();
    EXPECT_TRUE(object->setOwner(a));
    EXPECT_EQ(object->getOwner(), a);
    EXPECT_TRUE(object->hasOwner(a.get()));
    EXPECT_FALSE(object->hasOwner(nullptr));
    // An owned object keeps its first owner. To move it, the current owner must be unset first,
    // and only by naming that owner: b is refused on the next attempt.
    EXPECT_FALSE(object->setOwner(b));
    EXPECT_EQ(object->getOwner(), a);
    EXPECT_FALSE(object->unsetOwner(b));
    EXPECT_TRUE(object->unsetOwner(a));
    EXPECT_EQ(object->getOwner(), nullptr);
    // Because no owner is stored, the object still counts as unowned and can be linked to b right
    // after.
    EXPECT_TRUE(object->setOwner(nullptr)) << "an empty owner is stored as no owner";
    EXPECT_TRUE(object->setOwner(b));
}

TEST(Ownership, CyclesOfAnyLengthAreRefused)
{
    auto a = MObject::Create();
    EXPECT_FALSE(a->setOwner(a));

    auto b = MObject::Create();
    ASSERT_TRUE(b->setOwner(a));
    EXPECT_FALSE(a->setOwner(b));

    // a owns b, b owns c, c owns d: none of them may own a.
    auto c = MObject::Create();
    auto d = MObject::Create();
    ASSERT_TRUE(c->setOwner(b));
    ASSERT_TRUE(d->setOwner(c));
    EXPECT_FALSE(a->setOwner(c));
    // Going up from d passes c and b and arrives at a, so this link would close a ring of four.
    EXPECT_FALSE(a->setOwner(d));
    EXPECT_EQ(a->getOwner(), nullptr);

    // The field "Owner" writes the link without setOwner's checks, but never into a cycle.
    auto field = MObject::Class()->getFieldDef("Owner");
    MObject* raw = a.get();
    // The setter still looks for cycles: a stands above d, and in the next call a would own
    // itself.
    EXPECT_FALSE(field->getSetter()(raw, d));
    EXPECT_FALSE(field->getSetter()(raw, a));
    EXPECT_EQ(a->getOwner(), nullptr);
    EXPECT_EQ(d->getRootOwner(), nullptr) << "the walk up ends";

    auto other = MObject::Create();
    raw = d.get();
    // setOwner would refuse here, since c already owns d; the field's setter replaces that link.
    EXPECT_TRUE(field->getSetter()(raw, other)) << "an owned object may be re-linked through the field";
    EXPECT_EQ(d->getOwner(), other);
}

TEST(Ownership, RootOwnerIsTheNearestRootAncestor)
{
    auto a = MObject::Create();
    auto b = MObject::Create();
    auto c = MObject::Create();
    ASSERT_TRUE(b->setOwner(a));
    ASSERT_TRUE(c->setOwner(b));
    EXPECT_EQ(c->getRootOwner(), nullptr) << "without any root every answer is empty";

    a->setIsRootOwner(true);
    EXPECT_EQ(c->getRootOwner(), a);
    EXPECT_EQ(b->getRootOwner(), a);
    // The search begins at the owner, so a, which has none, gets nothing although it is a root
    // itself.
    EXPECT_EQ(a->getRootOwner(), nullptr) << "an object's own root bit is not looked at";

    b->setIsRootOwner(true);
    EXPECT_EQ(c->getRootOwner(), b);
    // b is now a root too, but its own search starts above it and still finds a, while c stops at
    // b.
    EXPECT_EQ(b->getRootOwner(), a);

    MObject plain;
    EXPECT_EQ(plain.getRootOwner(), nullptr);
}

TEST(Ownership, ADeadOwnerReadsAsNone)
{
    auto object = MObject::Create();
    auto owner = MObject::Create();
    // Kept only for comparison. Once the owner is gone this address must not be dereferenced.
    const MObject* address = owner.get();
    ASSERT_TRUE(object->setOwner(owner));
    // The object's link does not keep the owner alive, so dropping this last reference destroys
    // it.
    owner.reset();
    EXPECT_EQ(object->getOwner(), nullptr);
    EXPECT_FALSE(object->hasOwner(address));
    auto next = MObject::Create();
    // A dead owner does not block a new one, although nobody unset the old link.
    EXPECT_TRUE(object->setOwner(next));
}

TEST(Ownership, ContainersAnswerTrueWhateverTheLink)
{
    auto entity = MEntity::Create();
    auto owner = MObject::Create();
    EXPECT_TRUE(entity->setOwner(owner));
    EXPECT_TRUE(entity->setOwner(MObject::Create())) << "refused, yet answered true";
    // For a container the returned bool does not tell whether the link changed; getOwner() has to
    // be asked. The same goes for unsetOwner with a stranger.
    EXPECT_EQ(entity->getOwner(), owner);
    EXPECT_TRUE(entity->unsetOwner(MObject::Create()));
    EXPECT_EQ(entity->getOwner(), owner);
    EXPECT_TRUE(entity->setIsRootOwner(true));
    EXPECT_TRUE(entity->isRootOwner());
}

TEST(Ownership, RefereesAreHeldWeaklyAndOnce)
{
    auto object = MObject::Create();
    auto owner = MObject::Create();
    ASSERT_TRUE(object->setOwner(owner));
    object->addReferee(owner);
    object->addReferee(nullptr);
    // The list is created with the first referee that is accepted, so until then a caller gets
    // null rather than an empty list.
    EXPECT_EQ(object->getReferees(), nullptr) << "neither the owner nor an empty reference is a referee";
    EXPECT_EQ(object->getRefereeCount(), 0u);
    EXPECT_FALSE(object->hasReferees());

    auto first = MObject::Create();
    auto second = ProbeEntity::Create();
    object->addReferee(first);
    object->addReferee(first);
    object->addReferee(second);
    ASSERT_NE(object->getReferees(), nullptr);
    // Three calls, two entries: first was given twice and is held once.
    EXPECT_EQ(object->getRefereeCount(), 2u);
    EXPECT_FALSE(object->getReferees()->objectBitIsSet(OBJECT_NOTIFY_OWNER));
    EXPECT_FALSE(object->getReferees()->objectBitIsSet(OBJECT_NOTIFY_OBSERVERS));
    EXPECT_TRUE(object->hasReferee(first));
    EXPECT_EQ(object->getReferee(1), second);
    EXPECT_EQ(object->getReferee(2), nullptr);
    EXPECT_EQ(first->getOwner(), nullptr) << "the referee list never owns";

    auto entities = object->findReferees(MEntity::Class());
    ASSERT_NE(entities, nullptr);
    // first is a plain MObject and is left out; the probe matches as a kind of MEntity.
    ASSERT_EQ(entities->getItemCount(), 1u);
    EXPECT_EQ(entities->getItem(0), second);

    object->removeReferee(first);
    EXPECT_FALSE(object->hasReferee(first));
    EXPECT_EQ(object->getRefereeCount(), 1u);

    // The result list is dropped before second, so that it cannot keep the probe alive.
    entities.reset();
    second.reset();
    EXPECT_FALSE(object->hasReferees()) << "every referee has died";
    EXPECT_EQ(object->getRefereeCount(), 1u) << "yet the dead entry is still counted";

    object->removeReferees();
    EXPECT_EQ(object->getRefereeCount(), 0u);
    EXPECT_NE(object->getReferees(), nullptr) << "the list object stays";

    MObject plain;
    EXPECT_EQ(plain.findReferees(MObject::Class()), nullptr);
    auto list = MWeakObjectVector::Create();
    list->setNotifyAll(true);
    plain.setReferees(list);
    EXPECT_EQ(plain.getReferees(), list);
    // Notification was switched on before the list was handed over, so it is setReferees that
    // turned this bit off.
    EXPECT_FALSE(list->objectBitIsSet(OBJECT_NOTIFY_OWNER));
}

TEST(Ownership, ObserversKeepTheirOrderAndNeverTheirObservers)
{
    auto object = MObject::Create();
    auto a = MObject::Create();
    auto b = MObject::Create();
    auto c = MObject::Create();
    object->addObserver(a);
    object->addObserver(a);
    object->addObserver(b);
    object->addObserver(c);
    // Four calls, three entries: a repeated observer is added once.
    EXPECT_EQ(object->getObserverCount(), 3u);
    EXPECT_TRUE(object->hasObservers());
    EXPECT_EQ(object->getObserver(3), nullptr);

    object->removeObserver(b);
    ASSERT_EQ(object->getObserverCount(), 2u);
    EXPECT_EQ(object->getObserver(0), a);
    // Removal closes the gap and keeps the order, so c moves from position 2 to 1.
    EXPECT_EQ(object->getObserver(1), c);

    a.reset();
    EXPECT_EQ(object->getObserverCount(), 2u) << "a dead observer's entry stays";
    // A position can thus be below the count and still yield null, which a loop over observers has
    // to expect.
    EXPECT_EQ(object->getObserver(0), nullptr);
    object->removeObserver(nullptr);
    EXPECT_EQ(object->getObserverCount(), 2u) << "an empty reference removes nothing";

    std::vector<std::weak_ptr<MObject>> replacement{b};
    // Replaces the whole list, including the dead entry left by a.
    object->setObservers(replacement);
    EXPECT_EQ(object->getObserver(0), b);
    // getObservers() hands out the object's own list by reference, so pushing to it adds an
    // observer.
    object->getObservers().push_back(c);
    EXPECT_EQ(object->getObserverCount(), 2u);
    object->removeObservers();
    EXPECT_FALSE(object->hasObservers());
}

TEST(Ownership, ObjectsOutsideAnyPackageSaySoOnStandardOutput)
{
    // No package defines the probe's type.
    auto object = ProbeEntity::Create();
    EXPECT_EQ(object->getPackage(), nullptr);

    testing::internal::CaptureStdout();
    EXPECT_EQ(object->getComponent(), nullptr);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ProbeEntityNULL PACKAGE\n");

    testing::internal::CaptureStdout();
    EXPECT_EQ(object->getProduct(), nullptr);
    // getProduct first asks for the component, so the package line is printed again before its own
    // line.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "ProbeEntityNULL PACKAGE\nProbeEntityNULL COMPO\n");
}

// The caller's log is told why an object outside any package has no component and no product, besides the
// program's trace on standard output.
TEST(Ownership, ObjectsOutsideAnyPackageSaySoInTheCallersLog)
{
    auto object = ProbeEntity::Create();
    // One capture spans both calls, so the text read at the end holds one line from getComponent
    // and two from getProduct.
    testing::internal::CaptureStdout();
    NCore::MessageLog log;
    EXPECT_EQ(object->getComponent(&log), nullptr);
    EXPECT_EQ(log.texts(NCore::MessageLog::Severity::Error),
              std::vector<std::string>{"the type \"ProbeEntity\" belongs to no package"});

    // Without this the message from getComponent would still stand in front of the two that
    // getProduct adds.
    log.clear();
    EXPECT_EQ(object->getProduct(&log), nullptr);
    EXPECT_EQ(log.texts(NCore::MessageLog::Severity::Error),
              (std::vector<std::string>{"the type \"ProbeEntity\" belongs to no package",
                                        "the type \"ProbeEntity\" belongs to no component"}));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "ProbeEntityNULL PACKAGE\nProbeEntityNULL PACKAGE\nProbeEntityNULL COMPO\n");
}
