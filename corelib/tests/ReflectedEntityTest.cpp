/*
 * Checks the four scalar fields of MEntity, which are reached by value, as objects or by field
 * name, and then what MReflector adds on top of an entity. Where notifications matter, OwnedEntity
 * places the entity under a ProbeEntity, and each write should climb to that owner as one recorded
 * change. Other tests compare object pointers to tell a shared scalar from a copied one. An entity
 * built without Create is the exception that stores values and reports nothing.
 */
#include "ReflectionProbes.h"

#include "Reflection/MEntity.h"
#include "Reflection/MField.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MReflector.h"
#include "Reflection/MType.h"

#include <gtest/gtest.h>

using namespace NReflection;
using ReflectionProbes::fieldNames;
using ReflectionProbes::ProbeEntity;

namespace {

// An entity owned by a probe that counts the changes climbing out of it.
struct OwnedEntity
{
    ProbeEntity::Shared owner = ProbeEntity::Create();
    MEntity::Shared entity = MEntity::Create();

    // Attaching the entity is itself a change to the owner, so the record is cleared last and
    // tests count from zero.
    OwnedEntity()
    {
        owner->setChild(entity);
        owner->changes.clear();
    }
    // Keys come in the order of arrival and repeats are kept, so one comparison checks the order
    // and the number of notifications.
    std::vector<std::string> keys() const
    {
        std::vector<std::string> out;
        for (const auto& change : owner->changes)
            out.push_back(change.key);
        return out;
    }
};

} // namespace

TEST(ReflectedEntity, FreshEntityHoldsNothing)
{
    auto entity = MEntity::Create();
    // The value getters answer with a default while the field is empty; the object getters below
    // show the emptiness as null.
    EXPECT_EQ(entity->getNameValue(), "");
    EXPECT_EQ(entity->getDescriptionValue(), "");
    EXPECT_EQ(entity->getIndexValue(), 0u);
    EXPECT_EQ(entity->getUUID(), nullptr);
    EXPECT_EQ(entity->getProperties(), nullptr);
    // An empty identity gives one stable answer.
    EXPECT_EQ(entity->getUUIDValue(), MUUID::nil());
    EXPECT_EQ(entity->getUUIDValue(), entity->getUUIDValue());
    EXPECT_EQ(entity->getUUID(), nullptr) << "reading the value made no object";
}

TEST(ReflectedEntity, TypeListsTheFourFieldsAfterTheObjectFields)
{
    auto type = MEntity::Class();
    EXPECT_EQ(type->getAncestor(), MCompound::Class());
    // Inherited fields come first, in definition order, followed by the entity's own.
    EXPECT_EQ(fieldNames(type), (std::vector<std::string>{"Owner", "Referees", "BitField", "Name", "Index",
                                                          "UUID", "Description"}));
    const std::pair<const char*, const char*> types[] = {
        {"Name", "MString"}, {"Index", "MIndex"}, {"UUID", "MUUID"}, {"Description", "MString"}};
    for (const auto& [name, typeName] : types) {
        auto field = type->getFieldDef(name);
        EXPECT_EQ(field->getFieldTypeNameValue(), typeName);
        EXPECT_FALSE(field->getIsReferenceValue()) << name;
        // UUID is the one field that is not copyable, which fits the duplicate test below: a
        // duplicate gets the other values but not the identity.
        EXPECT_EQ(field->isCopyable(), std::string(name) != "UUID") << name;
        EXPECT_TRUE(field->isSerializable()) << name;
    }
}

TEST(ReflectedEntity, ValueSettersReplaceTheScalarAndNotifyOnce)
{
    OwnedEntity owned;
    auto& entity = owned.entity;
    EXPECT_TRUE(entity->setNameValue("x"));
    ASSERT_NE(entity->getName(), nullptr);
    EXPECT_EQ(entity->getName()->getOwner(), entity);
    EXPECT_EQ(entity->getNameValue(), "x");
    EXPECT_EQ(owned.keys(), std::vector<std::string>{"Name"});

    // Holding the old object keeps its memory in use, so the new one cannot land at the same
    // address and make the comparison below fail by chance.
    auto first = entity->getName();
    entity->setNameValue("x");
    EXPECT_NE(entity->getName(), first) << "even an equal value is a new object";
    // One change from the first write and one from the second: an equal value is reported too.
    EXPECT_EQ(owned.owner->changes.size(), 2u);

    entity->setIndexValue(5);
    entity->setDescriptionValue("d");
    const MUUID::ValueType id{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    entity->setUUIDValue(id);
    EXPECT_EQ(entity->getIndexValue(), 5u);
    EXPECT_EQ(entity->getDescriptionValue(), "d");
    EXPECT_EQ(entity->getUUIDValue(), id);
    EXPECT_EQ(owned.keys(), (std::vector<std::string>{"Name", "Name", "Index", "Description", "UUID"}));
}

TEST(ReflectedEntity, SettingNoObjectEmptiesTheField)
{
    OwnedEntity owned;
    owned.entity->setNameValue("x");
    // Keeps the replaced object alive so that its owner can be checked after the field is emptied.
    auto old = owned.entity->getName();
    owned.owner->changes.clear();
    EXPECT_TRUE(owned.entity->setName(nullptr));
    EXPECT_EQ(owned.entity->getName(), nullptr);
    EXPECT_EQ(owned.keys(), std::vector<std::string>{"Name"});
    // Emptying is reported as a change whose item is null, not as a removal, so a handler has to
    // expect null here.
    EXPECT_EQ(owned.owner->changes[0].item, nullptr);
    EXPECT_EQ(old->getOwner(), nullptr) << "the old value lives in the entity no more";
}

TEST(ReflectedEntity, ConstructedEntityOnlyStores)
{
    // Lives on the stack instead of coming from Create. Its values are stored, but they get no
    // owner and no change is recorded.
    ProbeEntity entity;
    entity.setNameValue("x");
    entity.setIndexValue(3);
    EXPECT_EQ(entity.getNameValue(), "x");
    EXPECT_EQ(entity.getIndexValue(), 3u);
    EXPECT_EQ(entity.getName()->getOwner(), nullptr);
    EXPECT_TRUE(entity.changes.empty());
}

TEST(ReflectedEntity, GenericWritesNotifyOncePerField)
{
    OwnedEntity owned;
    for (const char* field : {"Name", "Description"}) {
        auto value = MString::Create("v");
        // The object passed in is stored itself, not a copy, and the entity becomes its owner. One
        // key per write in the list below shows that setting by name does not notify a second time
        // through the typed setter.
        EXPECT_TRUE(owned.entity->setField(field, value)) << field;
        EXPECT_EQ(owned.entity->getField(field), value);
        EXPECT_EQ(value->getOwner(), owned.entity);
    }
    EXPECT_TRUE(owned.entity->setField("Index", MIndex::Create(uint64_t(4))));
    EXPECT_TRUE(owned.entity->setField("UUID", MUUID::Create()));
    EXPECT_EQ(owned.keys(), (std::vector<std::string>{"Name", "Description", "Index", "UUID"}));
    EXPECT_EQ(owned.entity->getField("Name"), owned.entity->getName());
    EXPECT_EQ(owned.entity->getIndexValue(), 4u);
}

TEST(ReflectedEntity, CopiesShareTheFourScalarsAndDuplicatesDropTheIdentity)
{
    auto source = MEntity::Create();
    source->setNameValue("name");
    source->setIndexValue(7);
    source->setDescriptionValue("text");
    const MUUID::ValueType id{9, 9, 9, 9, 9, 9, 0x49, 9, 0x99, 9, 9, 9, 9, 9, 9, 9};
    source->setUUIDValue(id);

    // The copy constructor shares the scalar objects, the identity included. Changing the name
    // object in place therefore shows in both entities, while giving one of them a new name object
    // would not affect the other.
    MEntity copy(*source);
    EXPECT_EQ(copy.getName(), source->getName());
    EXPECT_EQ(copy.getIndex(), source->getIndex());
    EXPECT_EQ(copy.getUUID(), source->getUUID());
    EXPECT_EQ(copy.getDescription(), source->getDescription());
    source->getName()->setValue("in place");
    EXPECT_EQ(copy.getNameValue(), "in place");

    // The duplicate is taken after the name was changed in place, so it carries the changed text,
    // in an object of its own.
    auto duplicate = MEntity::Cast(source->duplicate(true));
    ASSERT_NE(duplicate, nullptr);
    EXPECT_EQ(duplicate->getNameValue(), "in place");
    EXPECT_EQ(duplicate->getIndexValue(), 7u);
    EXPECT_EQ(duplicate->getDescriptionValue(), "text");
    EXPECT_NE(duplicate->getName(), source->getName()) << "a deep duplicate copies the values";
    EXPECT_NE(duplicate->getUUIDValue(), id) << "the identity is never carried over";
}

TEST(Reflector, InitializeKeepsMetaObjectsQuietAndIdentified)
{
    auto reflector = MReflector::Create();
    EXPECT_TRUE(reflector->isShared());
    // These four bits have to be off once Create returns, so that the meta object neither sends
    // nor accepts notifications and stays out of transactions.
    EXPECT_FALSE(reflector->objectBitIsSet(OBJECT_TRANSACTIONABLE));
    EXPECT_FALSE(reflector->objectBitIsSet(OBJECT_NOTIFY_OWNER));
    EXPECT_FALSE(reflector->objectBitIsSet(OBJECT_NOTIFY_OBSERVERS));
    EXPECT_FALSE(reflector->objectBitIsSet(OBJECT_ACCEPT_NOTIFICATIONS));
    ASSERT_NE(reflector->getUUID(), nullptr);
    EXPECT_NE(reflector->getUUIDValue(), MUUID::nil());
    // Two separately created reflectors have to differ; a copy, below, shares the identity object
    // instead.
    EXPECT_NE(reflector->getUUIDValue(), MReflector::Create()->getUUIDValue());

    auto copy = MReflector::Create(*reflector);
    EXPECT_EQ(copy->getUUID(), reflector->getUUID()) << "a copy keeps its source's identity object";

    EXPECT_EQ(MReflector::Class()->getAncestor(), MEntity::Class());
    // MReflector adds no fields of its own to those of the entity.
    EXPECT_EQ(fieldNames(MReflector::Class()), fieldNames(MEntity::Class()));
    // The cast starts from the plain object pointer, so the interface has to be found at run time.
    EXPECT_NE(IReflector::Cast(MObject::Shared(reflector)), nullptr);
}
