/*
 * Follows change notifications as they climb from an object through its owners and branch off to
 * observers. ProbeEntity logs what reaches it in its changes list, and its answer field decides
 * whether the climb stops there; Chain links three probes so that one label write at the leaf can
 * be traced to the top. Flow depends on three things the tests vary: the process-wide switch, the
 * per-object notify and accept bits, and whether the object is shared. The last tests cover the
 * disabler, which turns off an object's outgoing bits for as long as it lives.
 */
#include "ReflectionProbes.h"

#include "Reflection/MNotificationDisabler.h"
#include "Reflection/MObject.h"
#include "Reflection/MReflector.h"
#include "Runtime/MRuntime.h"

#include <gtest/gtest.h>

using namespace NReflection;
using ReflectionProbes::NotificationSwitch;
using ReflectionProbes::ProbeEntity;

namespace {

// top owns middle through its field "Child"; middle owns leaf the same way.
struct Chain
{
    ProbeEntity::Shared top = ProbeEntity::Create();
    ProbeEntity::Shared middle = ProbeEntity::Create();
    ProbeEntity::Shared leaf = ProbeEntity::Create();

    // Linking may itself leave entries with top and middle, so both lists are emptied and tests
    // count from zero. The leaf is the container in neither call and needs no clearing.
    Chain()
    {
        top->setChild(middle);
        middle->setChild(leaf);
        top->changes.clear();
        middle->changes.clear();
    }
};

} // namespace

TEST(Notification, AChangeClimbsTheOwnerChainUntilHandled)
{
    Chain chain;
    chain.leaf->setLabelValue("x");
    auto label = chain.leaf->getLabel();

    // Container, key and item stay the same on the way up and name the place of the original
    // change; the source differs from step to step.
    for (const auto* probe : {chain.leaf.get(), chain.middle.get(), chain.top.get()}) {
        ASSERT_EQ(probe->changes.size(), 1u);
        const auto& change = probe->changes[0];
        EXPECT_EQ(change.kind, "change");
        EXPECT_EQ(change.container, chain.leaf.get());
        EXPECT_EQ(change.key, "Label");
        EXPECT_EQ(change.item, label.get());
    }
    EXPECT_EQ(chain.leaf->changes[0].source, chain.leaf.get());
    EXPECT_EQ(chain.middle->changes[0].source, chain.leaf.get()) << "each step hands itself on as the source";
    EXPECT_EQ(chain.top->changes[0].source, chain.middle.get());
    // The notifying mark has to be down again once the climb is over. A bit left set would still
    // be there at the next change.
    for (const auto* probe : {chain.leaf.get(), chain.middle.get(), chain.top.get()})
        EXPECT_FALSE(probe->isNotifying());

    chain.middle->answer = true;
    chain.leaf->setLabelValue("y");
    EXPECT_EQ(chain.middle->changes.size(), 2u);
    EXPECT_EQ(chain.top->changes.size(), 1u) << "a handler answering true stops the change";

    // The answer goes back to false first, so that the cleared owner bit is the one thing left
    // that can stop the change.
    chain.middle->answer = false;
    chain.middle->setNotifyOwner(false);
    chain.leaf->setLabelValue("z");
    EXPECT_EQ(chain.middle->changes.size(), 3u);
    EXPECT_EQ(chain.top->changes.size(), 1u) << "without notifyOwner the change is not forwarded";
}

TEST(Notification, AnObjectThatDoesNotAcceptStillForwards)
{
    Chain chain;
    // The probe would answer true and stop the climb if it were asked. As it does not accept, its
    // handler is skipped and the top still hears the change.
    chain.middle->setAcceptNotifications(false);
    chain.middle->answer = true;
    chain.leaf->setLabelValue("x");
    EXPECT_TRUE(chain.middle->changes.empty());
    EXPECT_EQ(chain.top->changes.size(), 1u);
}

TEST(Notification, NothingFlowsWhileTheSwitchIsOff)
{
    Chain chain;
    {
        NotificationSwitch off(false);
        chain.leaf->setLabelValue("x");
        chain.leaf->setNameValue("n");
    }
    // Looked at after the switch object is gone, so changes held back and delivered late would
    // show up here too.
    EXPECT_TRUE(chain.leaf->changes.empty());
    EXPECT_TRUE(chain.middle->changes.empty());
    EXPECT_TRUE(chain.top->changes.empty());
    EXPECT_EQ(chain.leaf->getLabelValue(), "x") << "the value is stored all the same";
}

TEST(Notification, AnUnsharedContainerStartsNoFlow)
{
    // Built on the stack rather than through Create, so the entity is not shared. The label value
    // is stored but gets no owner, whereas a shared probe would own it.
    ProbeEntity constructed;
    constructed.setLabelValue("x");
    constructed.setNameValue("n");
    EXPECT_TRUE(constructed.changes.empty());
    EXPECT_EQ(constructed.getLabelValue(), "x");
    EXPECT_EQ(constructed.getLabel()->getOwner(), nullptr);
}

TEST(Notification, AnOwnerThatIsNoContainerReceivesNothing)
{
    // A plain MObject is accepted as owner but is no container, so the climb ends at the probe,
    // which has logged its own change once.
    auto owner = MObject::Create();
    auto probe = ProbeEntity::Create();
    ASSERT_TRUE(probe->setOwner(owner));
    probe->setLabelValue("x");
    EXPECT_EQ(probe->changes.size(), 1u);
}

TEST(Notification, ObserversHearChangesOnceEvenWhenTheyLoopBack)
{
    Chain chain;
    auto watcher = ProbeEntity::Create();
    chain.middle->tellObservers = true;
    chain.middle->addObserver(watcher);
    // The leaf observing its own owner closes a loop: the change must not pass the leaf twice.
    chain.middle->addObserver(chain.leaf);
    chain.middle->addObserver(MObject::Create()); // no container: skipped

    chain.leaf->setLabelValue("x");
    ASSERT_EQ(watcher->changes.size(), 1u);
    // The observer sees the object that told it, middle, as the source and the leaf, where the
    // label changed, as the container.
    EXPECT_EQ(watcher->changes[0].source, chain.middle.get());
    EXPECT_EQ(watcher->changes[0].container, chain.leaf.get());
    // The leaf logs the change as its container. Passing it again through middle's observers would
    // make two entries.
    EXPECT_EQ(chain.leaf->changes.size(), 1u);
    EXPECT_EQ(chain.top->changes.size(), 1u) << "telling observers does not stop the climb";

    chain.middle->setNotifyObservers(false);
    chain.leaf->setLabelValue("y");
    EXPECT_EQ(watcher->changes.size(), 1u);
}

TEST(Notification, ReflectorsNeverNotify)
{
    auto owner = ProbeEntity::Create();
    auto reflector = MReflector::Create();
    ASSERT_TRUE(reflector->setOwner(owner));
    // Both settings are turned on explicitly, so the silence that follows cannot come from a
    // cleared bit.
    reflector->setNotifyAll(true);
    reflector->setAcceptNotifications(true);
    reflector->setNameValue("meta");
    EXPECT_EQ(reflector->getNameValue(), "meta");
    EXPECT_TRUE(owner->changes.empty());
}

TEST(Notification, DisablerSilencesAnObjectForItsLifetime)
{
    // An object on the stack is not shared and gets no disabler, so callers must expect a null
    // pointer.
    MObject plain;
    EXPECT_EQ(plain.notificationDisabler(), nullptr);

    auto object = MObject::Create();
    {
        auto disabler = object->notificationDisabler();
        ASSERT_NE(disabler, nullptr);
        // The disabler clears the two outgoing bits and leaves the accepting bit alone, so a
        // silenced object can still receive.
        EXPECT_FALSE(object->objectBitIsSet(OBJECT_NOTIFY_OWNER));
        EXPECT_FALSE(object->objectBitIsSet(OBJECT_NOTIFY_OBSERVERS));
        EXPECT_TRUE(object->objectBitIsSet(OBJECT_ACCEPT_NOTIFICATIONS));
    }
    EXPECT_TRUE(object->objectBitIsSet(OBJECT_NOTIFY_OWNER));
    EXPECT_TRUE(object->objectBitIsSet(OBJECT_NOTIFY_OBSERVERS));

    object->setNotifyObservers(false);
    {
        auto disabler = object->notificationDisabler();
        // A copied disabler refers to the same object, so its release must not disturb the bits
        // either. The first one found the owner bit on and the observers bit off.
        auto second = std::make_shared<MNotificationDisabler>(*disabler);
        object->setNotifyObservers(true); // set by someone else meanwhile: stays set
        disabler.reset();
        second.reset();
    }
    EXPECT_TRUE(object->objectBitIsSet(OBJECT_NOTIFY_OWNER));
    EXPECT_TRUE(object->objectBitIsSet(OBJECT_NOTIFY_OBSERVERS));

    object->setNotifyObservers(false);
    // The disabler is made and released within one statement, which leaves the net effect on the
    // bits to be checked.
    object->notificationDisabler().reset();
    EXPECT_TRUE(object->objectBitIsSet(OBJECT_NOTIFY_OWNER));
    EXPECT_FALSE(object->objectBitIsSet(OBJECT_NOTIFY_OBSERVERS)) << "only what was on comes back";

    // Both bits are on before the switch goes off. While it is off, notifyOwner and
    // notifyObservers answer false whatever the bits hold, and the disabler made then gives
    // neither bit back on release.
    object->setNotifyAll(true);
    {
        NotificationSwitch off(false);
        object->notificationDisabler().reset();
    }
    EXPECT_FALSE(object->objectBitIsSet(OBJECT_NOTIFY_OWNER)) << "made while the switch was off";
    EXPECT_FALSE(object->objectBitIsSet(OBJECT_NOTIFY_OBSERVERS));
}

TEST(Notification, DisabledObjectStillHandlesButDoesNotForward)
{
    Chain chain;
    auto disabler = chain.middle->notificationDisabler();
    chain.leaf->setLabelValue("x");
    EXPECT_EQ(chain.middle->changes.size(), 1u);
    EXPECT_TRUE(chain.top->changes.empty());
    disabler.reset();
    chain.leaf->setLabelValue("y");
    // The count is one, not two: the change held back while the disabler lived is not delivered
    // afterwards.
    EXPECT_EQ(chain.top->changes.size(), 1u);
}

TEST(Notification, SwitchAccessors)
{
    NotificationSwitch keep(true);
    // The first argument is stored when the second is true, and the answer is the value in force
    // after the call. With the switch on, (false, false) therefore answers true and (false, true)
    // answers false.
    EXPECT_TRUE(MRuntime::getNotificationsEnabler(false, false)) << "without the set flag nothing changes";
    EXPECT_TRUE(MRuntime::notificationsEnabled());
    EXPECT_FALSE(MRuntime::getNotificationsEnabler(false, true));
    EXPECT_FALSE(MRuntime::notificationsEnabled());
    MRuntime::enableNotifications(true);
    EXPECT_TRUE(MRuntime::getNotificationsEnabler(true, false));
}
