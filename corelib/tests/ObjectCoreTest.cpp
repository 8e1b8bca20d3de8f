/*
 * Covers the ground rules of reflected objects: creation, copying, assignment, casting, ownership
 * and access to fields through their type. Create marks an object as shared and, for classes that
 * have one, runs initialize, while an object built directly stays unshared and keeps no owner for
 * its values. A class's field values live in a private record that is made on first use, and a
 * copy shares the value objects in it until one side stores a new one. Field writes check the
 * class of the value before they take it over. The closing tests cover two unusual registrations.
 */
#include "ReflectionProbes.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MBitField.h"
#include "Reflection/MEntity.h"
#include "Reflection/MField.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObject.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MType.h"

#include <gtest/gtest.h>

#include <set>

using namespace NReflection;
using ReflectionProbes::fieldNames;
using ReflectionProbes::ProbeEntity;

TEST(ObjectCore, CreatedObjectIsShared)
{
    MObject plain;
    // Create adds bit 0, the shared mark, to the default word: 0xC1E becomes 0xC1F.
    EXPECT_EQ(plain.getBitField().word(), 0xC1Eu);
    auto created = MObject::Create();
    EXPECT_EQ(created->getBitField().word(), 0xC1Fu);
    auto entity = MEntity::Create();
    EXPECT_EQ(entity->getType()->getNameValue(), "MEntity");
}

TEST(ObjectCore, ConstructedAndCopiedObjectsStartWithTheirOwnBits)
{
    MObject plain;
    EXPECT_FALSE(plain.isShared());
    EXPECT_FALSE(plain.hasPrivate());
    EXPECT_EQ(plain.getOwner(), nullptr);

    auto source = MObject::Create();
    source->setIsRootOwner(true);
    source->setIsUsed(true);
    MObject copy(*source);
    // The source holds 0xD9F, with shared, root and used set. The copy has none of these and
    // differs from the default 0xC1E by one bit, 0x400 for accepting notifications, which gives
    // 0x81E.
    EXPECT_EQ(copy.getBitField().word(), 0x81Eu) << "a copy never takes its source's bits";
    EXPECT_FALSE(copy.hasPrivate());

    MObject assigned;
    // Assignment behaves differently from copying: the target takes over the source's whole word,
    // here with the shared, root and used bits.
    assigned = *source;
    EXPECT_EQ(assigned.getBitField().word(), source->getBitField().word());
}

TEST(ObjectCore, CreateRunsInitializeOnceAfterSharing)
{
    auto probe = ProbeEntity::Create();
    EXPECT_EQ(probe->initializeCalls, 1);
    EXPECT_TRUE(probe->bitsAtInitialize & 1u) << "shared is set before initialize runs";

    // Creating through the type object yields a base pointer but must go through the same steps as
    // Create, with initialize run once.
    auto byType = ProbeEntity::Class()->createObject();
    auto typed = ProbeEntity::Cast(byType);
    ASSERT_NE(typed, nullptr);
    EXPECT_EQ(typed->initializeCalls, 1);
    EXPECT_TRUE(typed->isShared());
    EXPECT_EQ(byType->getType(), ProbeEntity::Class());

    // The source has already counted one call, so a count carried over from it and then raised
    // would read 2.
    auto copy = ProbeEntity::Create(*probe);
    EXPECT_EQ(copy->initializeCalls, 1) << "the copying Create initializes the copy once";

    // MObject's own Create only shares; it has nothing to initialize.
    EXPECT_EQ(MObject::Create()->getBitField().word(), 0xC1Fu);
}

TEST(ObjectCore, TypeOfMObjectHasItsThreeFields)
{
    auto type = MObject::Class();
    EXPECT_EQ(type->getNameValue(), "MObject");
    EXPECT_EQ(type->getAncestor(), nullptr);
    EXPECT_EQ(fieldNames(type), (std::vector<std::string>{"Owner", "Referees", "BitField"}));

    auto owner = type->getFieldDef("Owner");
    EXPECT_TRUE(owner->getIsReferenceValue());
    EXPECT_TRUE(owner->isInternal());
    // The owner is left out of copies while the referee list is included, which matches a copied
    // probe that has no owner but shares its source's referees.
    EXPECT_FALSE(owner->isCopyable());
    auto referees = type->getFieldDef("Referees");
    EXPECT_TRUE(referees->isInternal());
    EXPECT_TRUE(referees->isCopyable());
    auto bits = type->getFieldDef("BitField");
    EXPECT_FALSE(bits->isSerializable());
    EXPECT_FALSE(bits->isTransactionable());
    EXPECT_TRUE(bits->isInternal());
    // The declared type is the broad MObject even for BitField, so the declaration alone does not
    // say that its setter accepts nothing but a bit field object.
    for (const char* name : {"Owner", "Referees", "BitField"})
        EXPECT_EQ(type->getFieldDef(name)->getFieldTypeNameValue(), "MObject") << name;
}

TEST(ObjectCore, BitFieldFieldGivesACopyUntilWrittenBack)
{
    auto entity = MEntity::Create();
    // Each read of the field builds a new bit field object, so two reads differ as objects
    // although they hold the same word.
    auto first = MObjectBitField::Cast(entity->getField("BitField"));
    auto second = MObjectBitField::Cast(entity->getField("BitField"));
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->getValue(), entity->getBitField().word());

    // This changes the detached object. The entity's own word follows when the field is written
    // back with setField.
    first->setBit(OBJECT_USED, true);
    EXPECT_FALSE(entity->isUsed());
    EXPECT_TRUE(entity->setField("BitField", first));
    EXPECT_TRUE(entity->isUsed());
}

TEST(ObjectCore, DuplicateOfAPlainObjectIsAFreshObject)
{
    auto source = MObject::Create();
    auto owner = MObject::Create();
    // The source gets an owner, an observer, a referee and an extra bit so that anything carried
    // over would show in the duplicate.
    source->setOwner(owner);
    source->addObserver(owner);
    source->addReferee(MObject::Create());
    source->setIsUsed(true);

    auto copy = source->duplicate(true);
    ASSERT_NE(copy, nullptr);
    EXPECT_NE(copy, source);
    EXPECT_EQ(copy->getType(), MObject::Class());
    // The used bit is missing: the duplicate starts with the word that Create gives.
    EXPECT_EQ(copy->getBitField().word(), 0xC1Fu);
    EXPECT_EQ(copy->getOwner(), nullptr);
    EXPECT_EQ(copy->getObserverCount(), 0u);
    EXPECT_EQ(copy->getRefereeCount(), 0u);
}

TEST(ObjectCore, IdentityTextIsStableAndUnique)
{
    auto a = MObject::Create();
    auto b = MObject::Create();
    EXPECT_EQ(a->toString(), a->getStringId());
    EXPECT_EQ(a->getStringId().compare(0, 2, "0x"), 0);
    EXPECT_NE(a->getStringId(), b->getStringId());
    EXPECT_EQ(a->getStringId(), a->getStringId());
}

TEST(ObjectCore, PrivateRecordIsMadeOnFirstUseAndOfTheObjectsOwnClass)
{
    auto probe = ProbeEntity::Create();
    EXPECT_FALSE(probe->hasPrivate());
    // A base-class accessor makes the record of the most derived class.
    EXPECT_EQ(probe->getNameValue(), "");
    ASSERT_TRUE(probe->hasPrivate());
    // The accessor returns the record under its base type, and the cast shows that the object
    // behind it is the probe's own record class. A record of the base class would have no room for
    // the probe's fields.
    EXPECT_NE(dynamic_cast<ProbeEntity::Private*>(probe->getPrivateMEntity()), nullptr);

    // This object's fields are not touched before the copy, so it has no record to hand on.
    ProbeEntity never;
    ProbeEntity copy(never);
    EXPECT_FALSE(copy.hasPrivate()) << "copying from an object without a record makes none";
    EXPECT_EQ(copy.getLabel(), nullptr);
}

TEST(ObjectCore, CopiesShareTheirFieldValueObjects)
{
    auto source = ProbeEntity::Create();
    source->setNameValue("first");
    source->setLabelValue("label");
    auto observer = ProbeEntity::Create();
    source->addObserver(observer);
    source->addReferee(observer);

    auto copy = ProbeEntity::Create(*source);
    // Equal pointers, not equal text: source and copy refer to the same value objects.
    EXPECT_EQ(copy->getName(), source->getName());
    EXPECT_EQ(copy->getLabel(), source->getLabel());
    EXPECT_EQ(copy->getReferees(), source->getReferees()) << "the referee list is shared";
    EXPECT_EQ(copy->getObserver(0), observer) << "observer entries are copied";
    EXPECT_EQ(copy->getOwner(), nullptr);
    // The copying Create ends with the full word 0xC1F, unlike a directly constructed copy, which
    // has neither the shared nor the accepting bit.
    EXPECT_EQ(copy->getBitField().word(), 0xC1Fu);

    // Writing into the shared name object shows on both sides. Anyone who needs independent values
    // has to store new ones.
    source->getName()->setValue("changed in place");
    EXPECT_EQ(copy->getNameValue(), "changed in place");
    // The value setter puts a new object in the copy instead of writing into the shared one, so
    // the source keeps its text.
    copy->setNameValue("own");
    EXPECT_EQ(source->getNameValue(), "changed in place");

    ProbeEntity assigned;
    ProbeEntity& result = (assigned = *source);
    EXPECT_EQ(&result, &assigned);
    EXPECT_EQ(assigned.getLabel(), source->getLabel());
}

TEST(ObjectCore, CastsKeepOwnership)
{
    MObject::Shared empty;
    EXPECT_EQ(ProbeEntity::Cast(empty), nullptr);

    MObject::Shared object = ProbeEntity::Create();
    const long before = object.use_count();
    auto typed = ProbeEntity::Cast(object);
    // The cast adds one reference to the existing count. A second, separate count for the same
    // object would end in it being deleted twice.
    EXPECT_EQ(object.use_count(), before + 1);
    EXPECT_EQ(typed.get(), object.get());
    EXPECT_EQ(typed->This(), typed);
    EXPECT_EQ(object->getType()->getNameValue(), "ProbeEntity") << "getType answers the most derived type";
}

TEST(ObjectCore, FieldMembersFollowTheProtocolAndTheAccessorsDoNot)
{
    auto probe = ProbeEntity::Create();
    EXPECT_EQ(probe->getLabelValue(), "") << "an unset field reads as the zero value";
    EXPECT_TRUE(probe->setLabelValue("text"));
    ASSERT_NE(probe->getLabel(), nullptr);
    EXPECT_EQ(probe->getLabel()->getOwner(), probe) << "the value setter takes ownership";

    auto direct = MString::Create("direct");
    // The static accessors take the object as a base pointer, as the field setters and getters of
    // the type do.
    MObject* raw = probe.get();
    EXPECT_TRUE(ProbeEntity::private_setLabel(raw, direct));
    EXPECT_EQ(probe->getLabel(), direct);
    EXPECT_EQ(direct->getOwner(), nullptr) << "the static accessor skips every protocol step";
    EXPECT_EQ(ProbeEntity::private_getLabel(raw), direct);

    // Weak fields hold their value without owning it.
    auto peer = MObject::Create();
    EXPECT_TRUE(probe->setPeer(peer));
    EXPECT_EQ(probe->getPeer(), peer);
    EXPECT_EQ(peer->getOwner(), nullptr);
    // This drops the last strong reference, and the weak field then reads as null.
    peer.reset();
    EXPECT_EQ(probe->getPeer(), nullptr);
}

TEST(ObjectCore, FieldWritesRefuseValuesOfAnotherClass)
{
    auto probe = ProbeEntity::Create();
    probe->setLabelValue("kept");
    auto label = probe->getLabel();
    MObject* raw = probe.get();

    struct Case
    {
        const char* field;
        MObject::Shared value;
    };
    // The rows pair a field with a value of an unrelated or too general class. Nothing is
    // converted either: the text "12" is not turned into an index.
    const Case cases[] = {
        {"Label", MIndex::Create(uint64_t(7))},
        {"Label", MObject::Create()},
        {"Child", MString::Create("no entity")},
        {"Index", MString::Create("12")},
        {"Name", MUUID::Create()},
    };
    for (const auto& c : cases) {
        auto field = ProbeEntity::Class()->getFieldDef(c.field);
        ASSERT_NE(field, nullptr) << c.field;
        // The same value goes in by two routes, the setter held by the field definition and
        // setField on the object, and both have to refuse it.
        EXPECT_FALSE(field->getSetter()(raw, c.value)) << c.field;
        EXPECT_FALSE(probe->setField(c.field, c.value)) << c.field;
        EXPECT_EQ(c.value->getOwner(), nullptr) << c.field << ": a refused value is not taken over";
    }
    // The label is still the same object as before, and the fields that had no value remain unset,
    // so a refusal leaves no partial write.
    EXPECT_EQ(probe->getLabel(), label);
    EXPECT_EQ(probe->getChild(), nullptr);
    EXPECT_EQ(probe->getIndex(), nullptr);
    EXPECT_EQ(probe->getName(), nullptr);

    // A value of a subclass of the declared class is welcome.
    auto child = ProbeEntity::Create();
    EXPECT_TRUE(probe->setField("Child", child));
    EXPECT_EQ(probe->getChild(), child);
    EXPECT_EQ(child->getOwner(), probe);
}

TEST(ObjectCore, ProbeTypeListsInheritedFieldsFirst)
{
    // The three fields of MObject come first, then the four that arrive with MEntity, then the
    // probe's own Label, Child and Peer.
    EXPECT_EQ(fieldNames(ProbeEntity::Class()),
              (std::vector<std::string>{"Owner", "Referees", "BitField", "Name", "Index", "UUID",
                                        "Description", "Label", "Child", "Peer"}));
    EXPECT_EQ(ProbeEntity::Class()->getAncestor(), MEntity::Class());
}

namespace {

// Registered under a parent that is not the type of its C++ base.
class ObjectCoreDriftedProbe : public MEntity
{
    ZAVREK_CLASS(ObjectCoreDriftedProbe, MEntity, ZAVREK_NO_FIELDS)
};

// Registers no type of its own.
class ObjectCoreUnregisteredProbe : public MEntity
{
    ZAVREK_UNREGISTERED_CLASS(ObjectCoreUnregisteredProbe, MEntity, int count = 0;)
};

} // namespace

// The name "MCompound" disagrees with the C++ base MEntity. The check runs when Class() is called,
// so the death test makes that call in a child process.
ZAVREK_DEFINE_CLASS(ObjectCoreDriftedProbe, "MCompound", ZAVREK_NO_FIELDS)

TEST(ObjectCoreDeathTest, AParentNameThatIsNotTheBaseTypeStopsTheProcess)
{
    // In this style the child process runs the test binary again from the start instead of
    // continuing from a fork, which suits a process that may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The expected text is a regular expression, so the plus signs of C++ are escaped, with the
    // backslash doubled for the string literal.
    EXPECT_DEATH(ObjectCoreDriftedProbe::Class(),
                 "ObjectCoreDriftedProbe names the parent type \"MCompound\", "
                 "but its C\\+\\+ base is of type \"MEntity\"");
}

TEST(ObjectCore, AnUnregisteredClassAnswersItsBaseTypeAndCopiesItsRecord)
{
    auto probe = ObjectCoreUnregisteredProbe::Create();
    EXPECT_TRUE(probe->isShared());
    EXPECT_EQ(probe->getType(), MEntity::Class());
    EXPECT_EQ(ObjectCoreUnregisteredProbe::Class(), MEntity::Class());
    // The counter lives in the class's own record and not in a reflected field, so the copy can
    // get its 4 only by copying the record.
    probe->getPrivateObjectCoreUnregisteredProbe()->count = 4;
    probe->setNameValue("probe");

    auto copy = ObjectCoreUnregisteredProbe::Create(*probe);
    EXPECT_NE(copy, probe);
    EXPECT_EQ(copy->getPrivateObjectCoreUnregisteredProbe()->count, 4);
    EXPECT_EQ(copy->getNameValue(), "probe");
    // The cast goes by the C++ class and not by the registered type: both objects answer MEntity
    // as their type, yet the plain entity is turned down with null.
    EXPECT_EQ(ObjectCoreUnregisteredProbe::Cast(MObject::Shared(copy)), copy);
    EXPECT_EQ(ObjectCoreUnregisteredProbe::Cast(MObject::Shared(MEntity::Create())), nullptr);

    // The accessors that implement the entity interface are reached through it.
    IEntity& entity = *copy;
    EXPECT_EQ(entity.getName()->getValue(), "probe");
}
