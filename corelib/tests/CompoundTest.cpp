#include "ContainerProbe.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MEntity.h"
#include "Reflection/MInteger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace NReflection;
using namespace ContainerProbe;

namespace CompoundProbes {

#define FieldHolder_FIELDS(F, C)                                                                             \
    F(C, SCALAR, Label, MString)                                                                             \
    F(C, OBJECT, Child, MEntity)                                                                             \
    F(C, WEAK, Peer, MObject)                                                                                \
    F(C, OBJECT, Anything, MObject)

// An entity with a text, a strong child, a reference and a field of any class.
class FieldHolder : public MEntity
{
    ZAVREK_CLASS(FieldHolder, MEntity, FieldHolder_FIELDS)
};

ZAVREK_DEFINE_CLASS(FieldHolder, "MEntity", FieldHolder_FIELDS,
                    type->getFieldDef("Peer")->setIsReferenceValue(true);)

} // namespace CompoundProbes

using CompoundProbes::FieldHolder;

TEST(Compound, HasKeyByTextAsksForAValueByKeyObjectOnlyForTheField)
{
    auto holder = FieldHolder::Create();
    EXPECT_FALSE(holder->hasKey(std::string("Label")));
    EXPECT_TRUE(holder->hasKey(MString::Create("Label")));
    EXPECT_FALSE(holder->hasKey(MString::Create("Missing")));
    // A key object that is no text names no field.
    EXPECT_FALSE(holder->hasKey(MInteger::Create(0)));
    EXPECT_EQ(holder->get(MIndex::Create(uint64_t(0))), nullptr);
    EXPECT_FALSE(holder->set(MObject::Create(), MString::Create("x")));
    holder->setLabelValue("text");
    EXPECT_TRUE(holder->hasKey(std::string("Label")));
    EXPECT_EQ(holder->get(MString::Create("Label"))->toString(), "text");
}

TEST(Compound, ValuesOfTheWrongClassAreRefusedBeforeAnythingHappens)
{
    auto holder = FieldHolder::Create();
    auto log = EventLog::Watching(holder);
    auto number = MInteger::Create(3);
    uint64_t labelPosition = 0;
    ASSERT_TRUE(holder->index("Label", labelPosition));

    EXPECT_FALSE(holder->setField(std::string("Label"), number));
    EXPECT_FALSE(holder->setField(labelPosition, number));
    EXPECT_FALSE(holder->set(std::string("Label"), number));
    EXPECT_FALSE(holder->insert(0, std::string("Child"), MString::Create("no entity")));
    EXPECT_FALSE(holder->set(MString::Create("Child"), MObject::Create()));
    EXPECT_EQ(holder->getLabel(), nullptr);
    EXPECT_EQ(holder->getChild(), nullptr);
    EXPECT_EQ(number->getOwner(), nullptr);
    EXPECT_TRUE(log->events.empty());

    // A field of any class takes any object; a descendant of the field's class is accepted.
    EXPECT_TRUE(holder->setField(std::string("Anything"), number));
    EXPECT_TRUE(holder->setField(std::string("Child"), FieldHolder::Create()));

    EXPECT_TRUE(holder->acceptsField("Label", nullptr));
    EXPECT_TRUE(holder->acceptsField("NoSuchField", number));
    EXPECT_FALSE(holder->acceptsField("Label", number));
    EXPECT_TRUE(holder->acceptsField("Child", FieldHolder::Create()));
    EXPECT_FALSE(holder->setField(std::string("NoSuchField"), number));
}

TEST(Compound, SettingAFieldLinksRecordsAndAnnouncesOnlyWhenShared)
{
    auto plain = std::make_shared<FieldHolder>();
    auto child = MEntity::Create();
    EXPECT_TRUE(plain->setField(std::string("Child"), child));
    EXPECT_EQ(plain->getChild(), child);
    EXPECT_EQ(child->getOwner(), nullptr);

    auto holder = FieldHolder::Create();
    auto log = EventLog::Watching(holder);
    auto first = MEntity::Create(), second = MEntity::Create(), peer = MEntity::Create();
    holder->setField(std::string("Child"), first);
    recorded(holder, [&] {
        EXPECT_TRUE(holder->insert(99, std::string("Child"), second));
        EXPECT_TRUE(holder->setField(std::string("Peer"), peer));
    });
    EXPECT_EQ(holder->getChild(), second);
    EXPECT_EQ(second->getOwner(), holder);
    // A reference is never owned through the field; the replaced value is let go.
    EXPECT_EQ(peer->getOwner(), nullptr);
    EXPECT_EQ(first->getOwner(), nullptr);
    EXPECT_EQ(log->trail(), (std::vector<std::string>{"set Child", "set Child", "set Peer"}));

    EXPECT_TRUE(undo(holder));
    EXPECT_EQ(holder->getChild(), first);
    EXPECT_EQ(holder->getPeer(), nullptr);
}

TEST(Compound, UnsetAnnouncesTheRemovedValue)
{
    auto holder = FieldHolder::Create();
    auto child = MEntity::Create();
    holder->setChild(child);
    auto log = EventLog::Watching(holder);
    recorded(holder, [&] { EXPECT_TRUE(holder->remove(std::string("Child"))); });
    EXPECT_EQ(holder->getChild(), nullptr);
    ASSERT_EQ(log->events.size(), 1u);
    EXPECT_EQ(log->events[0].kind, "remove");
    EXPECT_EQ(log->events[0].item, child.get());
    EXPECT_TRUE(undo(holder));
    EXPECT_EQ(holder->getChild(), child);
    EXPECT_FALSE(holder->unsetField(std::string("NoSuchField")));
}

TEST(Compound, ClearEmptiesTheFieldsButNotTheObjectsOwnMachinery)
{
    auto holder = FieldHolder::Create();
    auto log = EventLog::Watching(holder);
    holder->setLabelValue("text");
    holder->setChild(MEntity::Create());
    const auto bits = holder->getBitField().word();
    log->events.clear();

    holder->clear();
    EXPECT_EQ(holder->getLabel(), nullptr);
    EXPECT_EQ(holder->getChild(), nullptr);
    EXPECT_EQ(holder->getOwner(), log);
    EXPECT_EQ(holder->getBitField().word(), bits);
    EXPECT_FALSE(log->events.empty());
    for (const auto& e : log->events) {
        EXPECT_EQ(e.kind, "remove");
        EXPECT_NE(e.key, "Owner");
        EXPECT_NE(e.key, "BitField");
    }
}

TEST(Compound, RemoveValueUnsetsOnlyTheFirstFieldHoldingIt)
{
    auto holder = FieldHolder::Create();
    auto shared = MEntity::Create();
    holder->setChild(shared);
    holder->setAnything(shared);
    EXPECT_TRUE(holder->hasValue(shared));
    EXPECT_TRUE(holder->removeValue(shared));
    EXPECT_EQ(holder->getChild(), nullptr);
    EXPECT_EQ(holder->getAnything(), shared);
    EXPECT_FALSE(holder->removeValue(MEntity::Create()));
}

TEST(Compound, CopyFieldsFromTakesOnlyTheCopyableItemsOfTheModel)
{
    auto owner = MObjectVector::Create();
    auto source = FieldHolder::Create();
    owner->add(source);
    source->setLabelValue("from source");
    source->setChild(MEntity::Create());
    auto peer = MEntity::Create();
    source->setPeer(peer);
    source->setUUID(MUUID::Create(MUUID::random()));

    auto target = FieldHolder::Create();
    auto identity = MUUID::Create(MUUID::random());
    target->setUUID(identity);
    target->setLabelValue("mine");
    auto ownChild = MEntity::Create();
    target->setChild(ownChild);
    auto ownPeer = MEntity::Create();
    target->setPeer(ownPeer);
    target->setAnything(MObject::Create());

    // Without flags only fields that hold a value on both sides are copied, sharing the objects.
    EXPECT_TRUE(target->copyFieldsFrom(source, false, false));
    EXPECT_EQ(target->getLabel(), source->getLabel());
    EXPECT_EQ(target->getChild(), source->getChild());
    EXPECT_NE(target->getAnything(), nullptr);
    // Never the owner link, the object bits or the identity.
    EXPECT_EQ(target->getOwner(), nullptr);
    EXPECT_EQ(target->getUUID(), identity);

    // With the unset flag fields that are empty in the source are emptied.
    EXPECT_TRUE(target->copyFieldsFrom(source, false, true));
    EXPECT_EQ(target->getAnything(), nullptr);

    // Duplicating copies owned values deeply and shares references.
    target->setChild(ownChild);
    EXPECT_TRUE(target->copyFieldsFrom(source, true, false));
    EXPECT_NE(target->getChild(), source->getChild());
    EXPECT_NE(target->getChild(), nullptr);
    EXPECT_EQ(target->getPeer(), peer);
    EXPECT_EQ(target->getOwner(), nullptr);
    EXPECT_EQ(owner->count(), 1u);
}

TEST(Compound, FieldListsFollowTheType)
{
    auto holder = FieldHolder::Create();
    const auto names = holder->getFieldNames();
    ASSERT_EQ(names.size(), holder->getFieldCount());
    EXPECT_EQ(holder->strKeys(), names);
    EXPECT_EQ(names.back(), "Anything");
    EXPECT_EQ(holder->getFieldName(holder->getFieldCount()), "");
    EXPECT_EQ(holder->key(holder->getFieldCount()), nullptr);
    EXPECT_EQ(holder->getFieldType("NoSuchField"), MObject::Class());
    EXPECT_EQ(holder->getFieldType("Label"), MString::Class());
    EXPECT_EQ(holder->getValueType("Child"), MEntity::Class());
    EXPECT_TRUE(holder->isWeakItem(std::string("Peer")));
    EXPECT_TRUE(holder->isWeakItem(*MString::Create("Peer")));
    EXPECT_FALSE(holder->isWeakItem(*MInteger::Create(0)));
    EXPECT_FALSE(holder->isWeakItem(std::string("")));
    EXPECT_TRUE(holder->isInternalItem(std::string("Owner")));
    EXPECT_FALSE(holder->isCopyableItem(std::string("UUID")));
    EXPECT_EQ(holder->getFieldValues().size(), names.size());
}

// A visit of the fields answers what the walk by keys reads: every key of strKeys in its order, with the
// item get gives and the answers of isCopyableItem and isWeakItem.
TEST(Compound, AVisitOfTheFieldsAnswersWhatTheWalkByKeysReads)
{
    const auto holder = FieldHolder::Create();
    holder->setLabelValue("label");
    holder->setChild(MEntity::Create());
    const auto peer = MObject::Create();
    holder->setPeer(peer);
    struct Seen
    {
        std::string key;
        MObject::Shared item;
        bool copyable;
        bool weak;
    };
    std::vector<Seen> visited;
    ASSERT_TRUE(holder->visitFields(
        [&](const std::string& key, const MObject::Shared& item, bool copyable, bool weak) {
            visited.push_back({key, item, copyable, weak});
        }));
    const auto keys = holder->strKeys();
    ASSERT_EQ(visited.size(), keys.size());
    for (size_t i = 0; i < keys.size(); ++i) {
        SCOPED_TRACE(keys[i]);
        EXPECT_EQ(visited[i].key, keys[i]);
        // Some internal fields make their scalar afresh at every read: those are compared by value.
        const auto item = holder->get(keys[i]);
        if (const auto* scalar = dynamic_cast<const IScalar*>(item.get()))
            EXPECT_EQ(dynamic_cast<const IScalar&>(*visited[i].item).getString(), scalar->getString());
        else
            EXPECT_EQ(visited[i].item, item);
        EXPECT_EQ(visited[i].copyable, holder->isCopyableItem(keys[i]));
        EXPECT_EQ(visited[i].weak, holder->isWeakItem(keys[i]));
    }
    const auto uuid =
        std::find_if(visited.begin(), visited.end(), [](const Seen& s) { return s.key == "UUID"; });
    ASSERT_NE(uuid, visited.end());
    EXPECT_FALSE(uuid->copyable);
    const auto reference =
        std::find_if(visited.begin(), visited.end(), [](const Seen& s) { return s.key == "Peer"; });
    ASSERT_NE(reference, visited.end());
    EXPECT_TRUE(reference->weak);
    EXPECT_EQ(reference->item, peer);
}
