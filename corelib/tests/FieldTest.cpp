/*
 * Checks field definitions: their flag word, id, type look-up, reflected members and grouping. A
 * definition belongs to a class and is shared by its instances, so a flag changed through it shows
 * in each of them and has to be put back. FieldProbe supplies one ordinary field and one without a
 * setter; other tests build loose MField objects that belong to no class.
 */
#include "ReflectionProbes.h"

#include "Core/Algorithms.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBitField.h"
#include "Reflection/MField.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MType.h"

#include <gtest/gtest.h>

using namespace NReflection;
using ReflectionProbes::fieldNames;
using ReflectionProbes::NotificationSwitch;
using ReflectionProbes::ProbeEntity;

namespace FieldTestTypes {

using namespace NReflection;

// Getter of the ReadOnly field. It answers null for whatever object it is given, so the field can
// be read without any storage behind it.
inline MObject::Shared readNothing(MObject* const&)
{
    return nullptr;
}

#define FieldProbe_FIELDS(F, C) F(C, SCALAR, Title, MString)

// A class with one ordinary field and one field that can be read but not written.
class FieldProbe : public MEntity
{
    ZAVREK_CLASS(FieldProbe, MEntity, FieldProbe_FIELDS)
};

// The last argument is a whole statement, semicolon included, that adds a field to the type being
// defined. Its null setter is what makes the field read-only.
ZAVREK_DEFINE_CLASS(FieldProbe, "MEntity", FieldProbe_FIELDS,
                    NReflection::MObjectFactory::createField(type, "ReadOnly", "MString", &readNothing,
                                                             nullptr);)

} // namespace FieldTestTypes

using FieldTestTypes::FieldProbe;
using FieldTestTypes::readNothing;

TEST(Field, FactoryFieldsStartWithTheDefaultFlags)
{
    auto field = FieldProbe::Class()->getFieldDef("Title");
    ASSERT_NE(field, nullptr);
    // The text lists the flags from the lowest bit up: 0x08, 0x10 and 0x40, which add up to the
    // 0x58 checked next.
    EXPECT_EQ(field->getBitField()->getString(), "serializable,translatable,copyable");
    EXPECT_EQ(field->getBitField()->getValue(), 0x58u);
    EXPECT_FALSE(field->isTransactionable());
    EXPECT_FALSE(field->isInternal());
    EXPECT_FALSE(field->getIsReferenceValue());
    EXPECT_TRUE(field->isTranslatable());
    EXPECT_FALSE(field->isShared()) << "definitions made by type definitions are plain objects";
    EXPECT_EQ(field->getUUID(), nullptr) << "and were never initialized";
    EXPECT_EQ(field->getNameValue(), "Title");
    EXPECT_EQ(field->getFieldTypeNameValue(), "MString");
    EXPECT_EQ(field->getFieldType(), MString::Class());
    EXPECT_EQ(field->getFieldId(), Cryptography::Algorithms::md5("Title"));
    EXPECT_EQ(MFieldBits::Class()->getAncestor(), MScalar::Class());
}

TEST(Field, FieldIdsDependOnTheNameAlone)
{
    auto probeName = FieldProbe::Class()->getFieldDef("Name");
    auto typeName = MType::Class()->getFieldDef("Name");
    // Fields of the same name in two classes carry the same id, so an id identifies a field only
    // together with its class.
    EXPECT_EQ(probeName->getFieldId(), typeName->getFieldId());
    EXPECT_EQ(probeName->getFieldId(), Cryptography::Algorithms::md5("Name"));
    auto made = MField::Create("Title", "MIndex", nullptr, nullptr);
    EXPECT_EQ(made->getFieldId(), FieldProbe::Class()->getFieldDef("Title")->getFieldId());
    // An id set by hand replaces the one worked out from the name.
    made->setFieldId("custom");
    EXPECT_EQ(made->getFieldId(), "custom");
}

TEST(Field, FlagsLiveInTheSharedDefinition)
{
    auto field = FieldProbe::Class()->getFieldDef("Title");
    auto a = FieldProbe::Create();
    auto b = FieldProbe::Create();
    EXPECT_FALSE(a->isInternalItem(std::string("Title")));
    field->setIsInternal(true);
    EXPECT_TRUE(a->isInternalItem(std::string("Title")));
    EXPECT_TRUE(b->isInternalItem(std::string("Title")));
    // The definition belongs to the class and lives on after this test, so the flag has to be put
    // back for the tests that read it later.
    field->setIsInternal(false);

    EXPECT_TRUE(a->isCopyableItem(std::string("Title")));
    EXPECT_FALSE(a->isCopyableItem(std::string("UUID")));
    // False stands for two things: a field whose flag is off, as with UUID above, and a name that
    // is unknown or empty.
    EXPECT_FALSE(a->isCopyableItem(std::string("NoSuchField")));
    EXPECT_FALSE(a->isCopyableItem(std::string("")));
    EXPECT_FALSE(a->isWeakItem(std::string("Title")));
    EXPECT_TRUE(a->isWeakItem(std::string("Owner")));
}

TEST(Field, SettersOfEveryFlag)
{
    auto field = MField::Create("Flags", "MString", nullptr, nullptr);
    using Set = void (MField::*)(bool);
    using Get = bool (MField::*)() const;
    // Each row ties a flag to its mask, setter and getter through member pointers, so a new flag
    // needs one more row and no new code.
    const struct
    {
        const char* name;
        uint32_t mask;
        Set set;
        Get get;
    } cases[] = {
        {"transactionable", 0x01, &MField::setIsTransactionable, &MField::isTransactionable},
        {"notifyOwner", 0x02, &MField::setNotifyOwner, &MField::notifyOwner},
        {"notifyObservers", 0x04, &MField::setNotifyObservers, &MField::notifyObservers},
        {"serializable", 0x08, &MField::setIsSerializable, &MField::isSerializable},
        {"translatable", 0x10, &MField::setIsTranslatable, &MField::isTranslatable},
        {"internal", 0x20, &MField::setIsInternal, &MField::isInternal},
        {"copyable", 0x40, &MField::setIsCopyable, &MField::isCopyable},
    };
    for (const auto& c : cases) {
        // Starting from zero makes the comparison with the mask exact: a setter that also touched
        // a neighbouring bit would show.
        field->getBitField()->setValue(0);
        ((*field).*c.set)(true);
        EXPECT_EQ(field->getBitField()->getValue(), c.mask) << c.name;
        EXPECT_TRUE(((*field).*c.get)()) << c.name;
        ((*field).*c.set)(false);
        EXPECT_EQ(field->getBitField()->getValue(), 0u) << c.name;
    }
    field->setNotifyAll(true);
    EXPECT_TRUE(field->notifyAll());
    {
        // The global switch outranks the flags: the getters answer false although setNotifyAll
        // turned both on just before.
        NotificationSwitch off(false);
        EXPECT_FALSE(field->notifyOwner());
        EXPECT_FALSE(field->notifyObservers());
        EXPECT_FALSE(field->notifyAll());
    }
    auto bits = MFieldBits::Create();
    // An unknown name makes the call answer false, yet the names it does know are applied:
    // internal sets 0x20. A false answer therefore does not mean that the word is unchanged.
    EXPECT_FALSE(bits->setString("internal,unknown"));
    EXPECT_EQ(bits->getValue(), 0x20u);

    // A definition made without arguments carries no flag word: every flag reads as off.
    auto bare = MField::Create();
    EXPECT_TRUE(bare->isShared());
    EXPECT_FALSE(bare->isCopyable());
    EXPECT_FALSE(bare->isSerializable());
    // Setting a flag supplies the missing word, so the definition needs no setBitField call first.
    bare->setIsCopyable(true);
    EXPECT_TRUE(bare->isCopyable());
}

TEST(Field, CopiesShareTheirFlagWord)
{
    auto source = MField::Create("Shared", "MString", &readNothing, nullptr);
    auto copy = MField::Create(*source);
    // These compare pointers: the copy refers to the same flag word, not to an equal one, so a
    // change through either definition shows in both.
    EXPECT_EQ(copy->getBitField(), source->getBitField());
    EXPECT_EQ(copy->getFieldTypeName(), source->getFieldTypeName());
    EXPECT_EQ(copy->getFieldId(), source->getFieldId());
    EXPECT_EQ(copy->getGetter(), source->getGetter());
    copy->setIsCopyable(false);
    EXPECT_FALSE(source->isCopyable());
}

TEST(Field, WritingAFieldWithoutSetterChangesNothing)
{
    auto probe = FieldProbe::Create();
    auto value = MString::Create("x");
    EXPECT_FALSE(probe->setField("ReadOnly", value));
    // A refused write must not leave the value tied to the probe, so its owner is still null and
    // it can be given to another field below.
    EXPECT_EQ(value->getOwner(), nullptr);
    EXPECT_FALSE(probe->setField("NoSuchField", value));
    EXPECT_EQ(probe->getField("ReadOnly"), nullptr);
    EXPECT_TRUE(probe->setField("Title", value));
    // The field holds the very object that was passed in, not a copy with the same text.
    EXPECT_EQ(probe->getTitle(), value);
}

TEST(Field, TypeOfFieldDefinitions)
{
    EXPECT_EQ(MField::Class()->getAncestor(), MReflector::Class());
    // The order counts, since vectors compare element by element. A field added or moved in MField
    // or one of its ancestors has to be entered here too.
    EXPECT_EQ(fieldNames(MField::Class()),
              (std::vector<std::string>{"Owner", "Referees", "BitField", "Name", "Index", "UUID",
                                        "Description", "FieldTypeName", "Value", "IsReference", "Group"}));
    EXPECT_EQ(MField::Class()->getFieldDef("Group")->getFieldTypeNameValue(), "MFieldGroup");
    EXPECT_EQ(MFieldGroup::Class()->getAncestor(), MField::Class());
    EXPECT_NE(MFieldGroup::Class()->getFieldDef("ChildFields"), nullptr);

    // A type name that no class bears is accepted at creation; it shows only when the type is
    // looked up.
    auto unknown = MField::Create("Odd", "NoSuchType", nullptr, nullptr);
    EXPECT_EQ(unknown->getFieldType(), nullptr);
    EXPECT_EQ(MField::Create()->getFieldType(), nullptr);
    EXPECT_EQ(MField::Create()->getFieldTypeNameValue(), "");
    EXPECT_FALSE(MField::Create()->getIsReferenceValue());
}

// The field's type is remembered between look-ups; it must still follow the registry: a class filed after
// the first look-up is found, a class that left is no longer answered, and one filed again under the same
// name is the one answered then. So must a field whose type name changes.
TEST(Field, TypeOfAFieldFollowsTheRegistry)
{
    auto field = MField::Create("Later", "FieldProbeLateType", nullptr, nullptr);
    EXPECT_EQ(field->getFieldType(), nullptr);
    auto first = MObjectFactory::createClass("FieldProbeLateType", "MObject", nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(field->getFieldType(), first);
    EXPECT_EQ(field->getFieldType(), first) << "answered again from what the field remembers";

    ASSERT_TRUE(MObjectFactory::Singleton()->removeClass(first));
    EXPECT_EQ(field->getFieldType(), nullptr);
    auto second = MObjectFactory::createClass("FieldProbeLateType", "MObject", nullptr);
    ASSERT_NE(second, nullptr);
    // first is still held here, so the new type cannot be given its address, and comparing
    // pointers really tells the two apart.
    ASSERT_NE(second, first);
    EXPECT_EQ(field->getFieldType(), second);

    field->setFieldTypeNameValue("MString");
    EXPECT_EQ(field->getFieldType(), MString::Class());
    // Leaves the name free again: the first look-up of this test expects null and would fail if
    // the test were run twice in one process.
    EXPECT_TRUE(MObjectFactory::Singleton()->removeClass(second));
}

TEST(Field, ReflectedMembersOfADefinition)
{
    auto field = MField::Create("Member", "MString", nullptr, nullptr);
    EXPECT_TRUE(field->setIsReferenceValue(true));
    EXPECT_TRUE(field->getIsReferenceValue());
    EXPECT_TRUE(field->getIsReference()->isShared());
    field->setFieldTypeNameValue("MIndex");
    EXPECT_EQ(field->getFieldType(), MIndex::Class());
    auto value = MIndex::Create(uint64_t(3));
    field->setValue(value);
    EXPECT_EQ(field->getValue(), value);

    auto bits = MFieldBits::Create(0x20);
    EXPECT_TRUE(field->setBitField(bits));
    EXPECT_TRUE(field->isInternal());
    MObject* raw = field.get();
    // These accessors take the object as a plain MObject pointer and the value as a general
    // object, so they have to check the class of the value themselves.
    EXPECT_EQ(MField::private_getBitField(raw), bits);
    // A text is no flag word, so it is refused and the word set before stays in place.
    EXPECT_FALSE(MField::private_setBitField(raw, MString::Create("no flags")));
    EXPECT_EQ(field->getBitField(), bits);
    EXPECT_TRUE(MField::private_setBitField(raw, MFieldBits::Create(0x40)));
    EXPECT_TRUE(field->isCopyable());
    EXPECT_FALSE(field->isInternal());
}

TEST(Field, GroupsListTheirFieldsAndAreHeldWeakly)
{
    auto parent = MFieldGroup::Create("Parent", "MObject", nullptr, nullptr);
    // Passing the parent does two things: it sets the group's own link and files the group by name
    // among the parent's child fields.
    auto group = MFieldGroup::Create("Group", "MObject", nullptr, nullptr, parent);
    EXPECT_EQ(group->getGroup(), parent);
    ASSERT_NE(parent->getChildFields(), nullptr);
    EXPECT_EQ(parent->getChildFields()->getItem(std::string("Group")), group);
    EXPECT_EQ(group->getBitField()->getValue(), 0x58u);
    EXPECT_EQ(group->getFieldId(), Cryptography::Algorithms::md5("Group"));

    auto member = MField::Create("Member", "MString", nullptr, nullptr);
    EXPECT_TRUE(group->addChildField(member));
    EXPECT_EQ(member->getGroup(), group);
    EXPECT_FALSE(group->addChildField(nullptr));

    // The parent is let go as well, since its list of child fields could otherwise still keep the
    // group alive. member is then the one left, and its link does not hold the group.
    parent.reset();
    group.reset();
    EXPECT_EQ(member->getGroup(), nullptr) << "the group link is weak";
}
