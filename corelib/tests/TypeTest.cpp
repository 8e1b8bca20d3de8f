/*
 * Checks how type records behave: identity, bits, ancestry tests, descendant lists, field lists,
 * default objects and names that resolve to types. Most tests build a small throwaway hierarchy
 * with the type() and field() helpers, and some read the built-in classes such as MType and
 * MEntity as well. Lists are turned into plain name vectors by keysOf() and namesOf(), so one
 * comparison covers content and order. The last test runs the lazily built lookups from several
 * threads at once. Type names carry a prefix of their own in each test, because identity is
 * derived from the name.
 */
#include "ReflectionProbes.h"

#include "Core/Algorithms.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBitField.h"
#include "Reflection/MField.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MType.h"
#include "Reflection/MTypeCollection.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace NReflection;
using ReflectionProbes::NotificationSwitch;
using ReflectionProbes::ProbeEntity;
using Names = std::vector<std::string>;

namespace {

Names keysOf(const std::shared_ptr<MFieldCollection>& fields)
{
    // The loop condition tests the collection too, so a null collection gives an empty list.
    Names names;
    for (uint64_t i = 0; fields && i < fields->getItemCount(); ++i)
        names.push_back(fields->getKey(i)->getValue());
    return names;
}

Names namesOf(const std::shared_ptr<MTypeCollection>& types)
{
    // Unlike keysOf(), this needs a collection that is not null.
    Names names;
    for (const auto& type : types->getValues())
        names.push_back(type->getNameValue());
    return names;
}

// These two accessors only fill the places MField::Create asks for. No test here reads or writes a
// value through a field made with them.
MObject::Shared nullGetter(MObject* const&)
{
    return nullptr;
}
bool nullSetter(MObject* const&, const MObject::Shared&)
{
    return true;
}

MField::Shared field(const std::string& name)
{
    // The field belongs to no type until addFieldDef() accepts it. Two calls with one name give
    // two separate objects with the same field id, which the redeclaration and duplicate tests
    // rely on.
    return MField::Create(name, "MString", &nullGetter, &nullSetter);
}

// Unregistered type records, so that each test builds its own hierarchy.
MType::Shared type(const std::string& name, const MType::Shared& ancestor = nullptr,
                   MObjectCreator creator = nullptr)
{
    // Giving an ancestor also enters the new record in that ancestor's list of descendants, in
    // order of creation.
    return MType::Create(name, ancestor, creator);
}

// Shared by the tests that use countingCreator, so a test that checks the count must set it to
// zero first.
int createdDefaults = 0;
MObject::Shared countingCreator()
{
    ++createdDefaults;
    return MEntity::Create();
}

} // namespace

TEST(Type, IdentityComesFromTheName)
{
    // Two separate objects under one name: type id and UUID agree because both follow from the
    // name alone.
    auto a = type("TypeTestIdentity");
    auto b = type("TypeTestIdentity");
    EXPECT_EQ(a->getTypeId(), b->getTypeId());
    EXPECT_EQ(a->getUUIDValue(), b->getUUIDValue());
    EXPECT_NE(a->getUUIDValue(), type("TypeTestOther")->getUUIDValue());
    EXPECT_EQ(MType::Class()->getTypeId(), Cryptography::Algorithms::md5("MType"));
    EXPECT_EQ(MType::Class()->getTypeId().size(), 32u);
    EXPECT_EQ(a->getNameValue(), "TypeTestIdentity");
    EXPECT_EQ(a->getTypeGroupValue(), "");
    // A type without methods answers null here, not an empty collection, so callers must test for
    // it.
    EXPECT_EQ(a->getMethodDefs(), nullptr);
    EXPECT_EQ(MType::Class()->getMethodDefs(), nullptr);
}

TEST(Type, BitsOfANewTypeAndTheirText)
{
    auto t = type("TypeTestBits");
    EXPECT_EQ(t->getBitField()->getString(), "transactionable,serializable");
    // 0x01 for transactionable plus 0x08 for serializable gives 0x09.
    EXPECT_EQ(t->getBitField()->getValue(), 0x09u);
    EXPECT_TRUE(t->isTransactionable());
    EXPECT_TRUE(t->isSerializable());
    EXPECT_FALSE(t->isTranslatable());
    EXPECT_FALSE(t->isAbstract());

    // The expected word is the sum of the known names: 0x08 and 0x20 make 0x28, and the blank
    // after the comma does not matter. An unknown name makes setString() return false, yet the
    // known names beside it still take effect.
    const struct
    {
        const char* text;
        uint32_t word;
        bool known;
    } cases[] = {
        {"serializable, translatable", 0x28, true},
        {"serializable,bogus", 0x08, false},
        {"", 0, true},
        {"isabstract", 0x10, true},
        {"notifyOwner,notifyObservers", 0x06, true},
    };
    for (const auto& c : cases) {
        // Starts with the low eight bits set, so a bit that setString() failed to clear would show
        // in the word. The empty text must bring it down to 0.
        auto bits = MTypeBitField::Create(0xFF);
        EXPECT_EQ(bits->setString(c.text), c.known) << c.text;
        EXPECT_EQ(bits->getValue(), c.word) << c.text;
    }
    t->getBitField()->setBit(TYPE_ISABSTRACT, true);
    EXPECT_TRUE(t->isAbstract());
    EXPECT_EQ(MTypeBitField::Class()->getAncestor(), MScalar::Class());
}

TEST(Type, BitQueriesWalkTheAncestors)
{
    auto a = type("TypeTestWalkA");
    auto b = type("TypeTestWalkB", a);
    // Clears only b's own bit. The ancestor a still has its serializable bit from creation, so b
    // goes on answering true until a's is cleared as well.
    b->setIsSerializable(false);
    EXPECT_TRUE(b->isSerializable()) << "a bit set up the chain counts";
    a->setIsSerializable(false);
    EXPECT_FALSE(b->isSerializable());

    a->setIsTranslatable(true);
    EXPECT_TRUE(b->isTranslatable());
    a->setNotifyAll(true);
    EXPECT_TRUE(b->notifyOwner());
    EXPECT_TRUE(b->notifyObservers());
    EXPECT_TRUE(b->notifyAll());
    {
        // With the switch off the notify queries answer false although a's bits are still set. The
        // inner block limits the switch's lifetime to these checks.
        NotificationSwitch off(false);
        EXPECT_FALSE(a->notifyOwner());
        EXPECT_FALSE(b->notifyObservers());
        EXPECT_FALSE(b->notifyAll());
    }
    // The abstract bit is read on the type itself only.
    a->getBitField()->setBit(TYPE_ISABSTRACT, true);
    EXPECT_FALSE(b->isAbstract());
}

TEST(Type, IsAndInheritsCompareObjects)
{
    // Types are compared as objects here, not by name or id: a second record named TypeTestIsRoot
    // has the same id as root and still does not match.
    auto root = type("TypeTestIsRoot");
    auto child = type("TypeTestIsChild", root);
    EXPECT_TRUE(child->inherits(root));
    EXPECT_FALSE(root->inherits(child));
    EXPECT_FALSE(child->inherits(child));
    EXPECT_TRUE(child->is(child));
    EXPECT_TRUE(child->inherits(nullptr)) << "every type inherits the empty type";
    EXPECT_TRUE(root->is(MType::Shared()));
    EXPECT_FALSE(child->is(type("TypeTestIsRoot"))) << "a namesake is another type";

    // The text form takes a comma-separated list, and one matching entry is enough. Blanks around
    // names, empty entries and unknown names are passed over. An empty text matches nothing,
    // whereas an empty type pointer matches any type.
    EXPECT_FALSE(child->is(std::string("")));
    EXPECT_TRUE(MType::Class()->is(std::string("MObject")));
    EXPECT_TRUE(ProbeEntity::Class()->is(std::string("NoSuchType, MObject")));
    EXPECT_TRUE(ProbeEntity::Class()->is(std::string(" ,MString , MEntity")));
    EXPECT_FALSE(MString::Class()->is(std::string("MEntity,NoSuchType")));

    auto vector = MTypeVector::Create();
    EXPECT_FALSE(child->is(std::shared_ptr<MTypeVector>()));
    EXPECT_FALSE(child->is(vector));
    // The null entry goes in first to show that it does not count as a match, though is() with a
    // single null type answers true.
    vector->addItem(nullptr);
    vector->addItem(type("TypeTestIsUnrelated"));
    EXPECT_FALSE(child->is(vector)) << "empty entries are skipped";
    vector->addItem(root);
    EXPECT_TRUE(child->is(vector));
}

TEST(Type, DescendantsInRegistrationOrder)
{
    auto r = type("TypeTestTreeR");
    auto a = type("TypeTestTreeA", r);
    auto c = type("TypeTestTreeC", a);
    auto d = type("TypeTestTreeD", a);
    EXPECT_EQ(namesOf(a->getDescendants()), (Names{"TypeTestTreeC", "TypeTestTreeD"}));
    EXPECT_EQ(namesOf(r->getDescendantsRec()), (Names{"TypeTestTreeA", "TypeTestTreeC", "TypeTestTreeD"}));

    // The lists were already read above, so this also shows that later types appear in them. R
    // gives A and E first; A's branch then gives C and D, and F follows from C.
    auto e = type("TypeTestTreeE", r);
    auto f = type("TypeTestTreeF", c);
    EXPECT_EQ(namesOf(r->getDescendantsRec()),
              (Names{"TypeTestTreeA", "TypeTestTreeE", "TypeTestTreeC", "TypeTestTreeD", "TypeTestTreeF"}))
        << "each level's children first, then each child's own descendants";

    // C and D are direct children of a and inherit it, hence 2. Asked of r for c the answer is 0:
    // F does inherit c, but r examines only A and E.
    auto ofType = a->getDescendantsOfType(a);
    ASSERT_EQ(ofType->getItemCount(), 2u);
    EXPECT_EQ(r->getDescendantsOfType(c)->getItemCount(), 0u) << "only direct descendants are examined";

    // Changes f's own link only. Afterwards c still lists F while F no longer names c, so the two
    // directions can disagree.
    f->setAncestor(nullptr);
    EXPECT_EQ(f->getAncestor(), nullptr);
    EXPECT_TRUE(c->getDescendants()->hasItemKey(std::string("TypeTestTreeF"))) << "the old entry stays";
}

TEST(Type, CompleteFieldListIsRootFirstAndRedeclarationsKeepTheirPlace)
{
    auto a = type("TypeTestFieldsA");
    auto b = type("TypeTestFieldsB", a);
    // y2 redeclares Y in the derived type. The ancestor supplies X and Y, b appends Z, and y2
    // takes over Y's place at index 1 instead of becoming a fourth entry.
    auto x = field("X"), y = field("Y"), z = field("Z"), y2 = field("Y");
    ASSERT_TRUE(a->addFieldDef(x));
    ASSERT_TRUE(a->addFieldDef(y));
    ASSERT_TRUE(b->addFieldDef(z));
    ASSERT_TRUE(b->addFieldDef(y2));

    EXPECT_EQ(keysOf(b->getFieldDefs()), (Names{"X", "Y", "Z"}));
    EXPECT_EQ(b->getFieldDef("Y"), y2);
    EXPECT_EQ(a->getFieldDef("Y"), y);
    EXPECT_EQ(b->getFieldDef(uint64_t(0)), x);
    EXPECT_EQ(b->getFieldDef(uint64_t(3)), nullptr);
    EXPECT_EQ(b->getFieldDef("W"), nullptr);
    // A field's id is the md5 of its name, so the redeclared Y replaces the inherited one in the
    // id lookup too, and the count stays 3.
    EXPECT_EQ(b->getFieldDefById(Cryptography::Algorithms::md5("Z")), z);
    EXPECT_EQ(b->getFieldDefById(Cryptography::Algorithms::md5("Y")), y2);
    EXPECT_EQ(b->getFieldDefsById()->getItemCount(), 3u);
    EXPECT_EQ(keysOf(b->getDeclaredFieldDefs()), (Names{"Z", "Y"}));
}

TEST(Type, FieldsFiledLaterShowInListsAlreadyBuilt)
{
    auto a = type("TypeTestLateA");
    auto b = type("TypeTestLateB", a);
    auto c = type("TypeTestLateC", b);
    a->addFieldDef(field("X"));
    // These two reads are needed: they make c build its lists before the next fields are filed.
    // Without them the test would only see lists built afterwards.
    EXPECT_EQ(keysOf(c->getFieldDefs()), (Names{"X"}));
    EXPECT_EQ(c->getFieldDefsById()->getItemCount(), 1u);

    a->addFieldDef(field("Later"));
    b->addFieldDef(field("Own"));
    EXPECT_EQ(keysOf(c->getFieldDefs()), (Names{"X", "Later", "Own"}));
    EXPECT_EQ(keysOf(b->getFieldDefs()), (Names{"X", "Later", "Own"}));
    EXPECT_NE(c->getFieldDefById(Cryptography::Algorithms::md5("Later")), nullptr);
}

TEST(Type, AddFieldDefRefusesDuplicatesWithoutEndingTheProcess)
{
    auto t = type("TypeTestDuplicates");
    auto first = field("Same");
    auto second = field("Same");
    EXPECT_TRUE(t->addFieldDef(first));
    EXPECT_FALSE(t->addFieldDef(second));
    EXPECT_FALSE(t->addFieldDef(nullptr));
    EXPECT_EQ(t->getDeclaredFieldDefs()->getItemCount(), 1u);
    EXPECT_EQ(t->getDeclaredFieldDefsById()->getItemCount(), 1u);
    EXPECT_EQ(t->getFieldDef("Same"), first);

    // A field whose id is already filed under another name: the two collections would disagree.
    auto impostor = field("Other");
    // The name Other is free but the id is taken, so the refusal must come before either
    // collection changes; both keep one entry.
    impostor->setFieldId(first->getFieldId());
    EXPECT_FALSE(t->addFieldDef(impostor));
    EXPECT_EQ(t->getDeclaredFieldDefs()->getItemCount(), 1u);
    EXPECT_EQ(t->getFieldDefById(first->getFieldId()), first);

    // The factory hands back the unfiled field all the same.
    auto unfiled = MObjectFactory::createField(t, "Same", "MIndex", &nullGetter, &nullSetter);
    ASSERT_NE(unfiled, nullptr);
    EXPECT_EQ(t->getFieldDef("Same"), first);
}

TEST(Type, DefaultObjectIsMadeOnceAndTypesWithoutCreatorMakeNone)
{
    auto made = type("TypeTestDefault", nullptr, &countingCreator);
    createdDefaults = 0;
    auto first = made->getDefault();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(made->getDefault(), first);
    EXPECT_EQ(createdDefaults, 1);
    EXPECT_TRUE(first->isShared());

    auto other = MEntity::Create();
    EXPECT_TRUE(made->setDefault(other));
    EXPECT_EQ(made->getDefault(), other);

    auto none = type("TypeTestNoCreator");
    // Without a creator both calls return null. That null is not kept as the final answer, so
    // getDefault() succeeds once a creator is set.
    EXPECT_EQ(none->createObject(), nullptr);
    EXPECT_EQ(none->getDefault(), nullptr);
    EXPECT_EQ(none->getDefault(), nullptr);
    EXPECT_EQ(none->getCreator(), nullptr);
    none->setCreator(&countingCreator);
    EXPECT_NE(none->getDefault(), nullptr) << "an empty default is tried again";
}

TEST(Type, TypeOfTypesListsItsRedeclaredBitsInPlace)
{
    // BitField stands third, ahead of Name, though its definition is the one that names
    // MTypeBitField: a redeclaration changes the definition and not the position.
    EXPECT_EQ(
        keysOf(MType::Class()->getFieldDefs()),
        (Names{"Owner", "Referees", "BitField", "Name", "Index", "UUID", "Description", "Ancestor",
               "DeclaredFieldDefs", "DeclaredFieldDefsById", "MethodDefs", "Associations", "TypeGroup"}));
    EXPECT_EQ(MType::Class()->getFieldDef("BitField")->getFieldTypeNameValue(), "MTypeBitField");
    EXPECT_EQ(MType::Class()->getAncestor(), MReflector::Class());
    // MType is its own type, so walking from an object to its type ends here.
    EXPECT_EQ(MType::Class()->getType(), MType::Class());

    // Reading a type's fields by name goes through the same definitions.
    auto entityType = MEntity::Class();
    EXPECT_EQ(entityType->getField("Name"), entityType->getName());
    EXPECT_EQ(entityType->getField("Ancestor"), MCompound::Class());
}

TEST(Type, GroupAndTypeNames)
{
    auto t = type("TypeTestGroup");
    t->setTypeGroupValue("Filters/Blur");
    EXPECT_EQ(t->getTypeGroupValue(), "Filters/Blur");

    auto name = MTypeName::Create(std::string("MEntity"));
    EXPECT_TRUE(name->isShared());
    EXPECT_EQ(name->getType(), MTypeName::Class());
    EXPECT_EQ(name->getTypeObject(), MEntity::Class());
    // An unknown name can be stored without complaint; it is the lookup of the type that gives
    // null.
    EXPECT_EQ(MTypeName::Create(std::string("NoSuchType"))->getTypeObject(), nullptr);
    EXPECT_EQ(MTypeName::Create()->getTypeObject(), nullptr);
    name->setTypeObject(nullptr);
    EXPECT_EQ(name->getValue(), "MEntity") << "an empty type leaves the value";
    name->setTypeObject(MType::Class());
    EXPECT_EQ(name->getValue(), "MType");
    EXPECT_EQ(MTypeName::Create(MString::Class())->getValue(), "MString");
    EXPECT_EQ(MTypeName::CreateFromString("MIndex")->getTypeObject(), MIndex::Class());
    EXPECT_EQ(MTypeName::Class()->getAncestor(), MString::Class());
}

TEST(Type, CachesAreSafeForConcurrentFirstReads)
{
    // A fresh hierarchy, so that every cache is built by the racing readers themselves.
    auto base = type("TypeTestThreadsBase", nullptr, &countingCreator);
    auto derived = type("TypeTestThreadsDerived", base, &countingCreator);
    for (int i = 0; i < 40; ++i)
        base->addFieldDef(field("F" + std::to_string(i)));
    derived->addFieldDef(field("Own"));
    auto entity = MEntity::Create();
    entity->setUUID(MUUID::Create());

    constexpr int threads = 8;
    // Counts the workers that have started. Each spins until all eight are there, so their first
    // reads overlap as closely as possible.
    std::atomic<int> ready{0};
    // One slot per thread in each vector, sized beforehand, so the workers write their results
    // without a lock.
    std::vector<MField::Shared> seen(threads);
    std::vector<MObject::Shared> defaults(threads);
    std::vector<MUUID::ValueType> ids(threads);
    std::vector<uint64_t> counts(threads);
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            ++ready;
            while (ready.load() < threads) {
            }
            seen[t] = derived->getFieldDef("F17");
            counts[t] = derived->getFieldDefsById()->getItemCount();
            defaults[t] = derived->getDefault();
            ids[t] = entity->getUUIDValue();
            // Index 40 is the last field: the base's 40 fields take 0 to 39 and Own follows. The
            // result is dropped, as the call only adds the lookup by index to the race.
            derived->getFieldDef(uint64_t(40));
        });
    // The results may be read only after the joins, which make the workers' writes visible to this
    // thread.
    for (auto& w : workers)
        w.join();

    for (int t = 0; t < threads; ++t) {
        EXPECT_EQ(seen[t], base->getFieldDef("F17"));
        EXPECT_EQ(counts[t], 41u);
        EXPECT_EQ(defaults[t], defaults[0]) << "one default object for every reader";
        EXPECT_EQ(ids[t], ids[0]) << "one identity for every reader";
    }
    EXPECT_NE(ids[0], MUUID::nil());
}
