/*
 * Checks which interfaces a reflected object exposes through the static Cast functions and whether
 * the is-queries agree with them. Most objects are first held as a plain MObject, so a cast has to
 * consult the runtime type rather than the declared one. Later tests call the container and
 * collection interfaces directly, covering answers for stored and absent items and key objects
 * standing in for text keys. Each test builds its own objects.
 */
#include "ReflectionProbes.h"

#include "Reflection/Interfaces.h"
#include "Reflection/MField.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MMethod.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MType.h"

#include <gtest/gtest.h>

#include <typeinfo>

using namespace NReflection;
using ReflectionProbes::ProbeEntity;

// A miss is reported according to the argument: pointer and shared pointer forms return null,
// while reference forms, having no null to return, throw std::bad_cast.
TEST(Interface, CastsLookAtTheFullRuntimeType)
{
    MObject::Shared container = MFieldCollection::Create();
    MObject* raw = container.get();
    EXPECT_EQ(IScalar::Cast(raw), nullptr);
    MObject* none = nullptr;
    EXPECT_EQ(IScalar::Cast(none), nullptr);
    // Taken before the failing cast, so the same number proves first that a miss leaves no owner
    // behind and then that a hit adds exactly one.
    const long before = container.use_count();
    EXPECT_EQ(IScalar::Cast(container), nullptr);
    EXPECT_EQ(container.use_count(), before);
    EXPECT_THROW(IScalar::Cast(*container), std::bad_cast);
    const MObject& constant = *container;
    EXPECT_THROW(IScalar::Cast(constant), std::bad_cast);

    // Kept in a named variable because the extra owner must still be alive when the count is read:
    // with a starting count of 1, the expected value is 2.
    auto shared = IContainer::Cast(container);
    ASSERT_NE(shared, nullptr);
    EXPECT_EQ(container.use_count(), before + 1) << "the shared form shares ownership";
    EXPECT_EQ(&IContainer::Cast(*container), shared.get());

    MObject::Shared text = MString::Create("t");
    ASSERT_NE(IScalar::Cast(text), nullptr);
    EXPECT_EQ(IScalar::Cast(text)->getString(), "t");
    IObject& object = *text;
    EXPECT_EQ(&IObject::Cast(object), &object);
    // Here the argument is already a shared pointer to the interface, not to MObject, and the cast
    // must give back an equal pointer.
    const std::shared_ptr<IObject> asInterface = text;
    EXPECT_EQ(IObject::Cast(asInterface), asInterface);

    // No class of the system wraps anything: every form of IWrapper's Cast finds nothing.
    EXPECT_EQ(IWrapper::Cast(text), nullptr);
    EXPECT_EQ(IWrapper::Cast(text.get()), nullptr);
    EXPECT_THROW(IWrapper::Cast(*text), std::bad_cast);
}

TEST(Interface, EachBaseBringsItsInterfaces)
{
    MObject::Shared entity = ProbeEntity::Create();
    EXPECT_NE(IEntity::Cast(entity), nullptr);
    EXPECT_NE(ICompound::Cast(entity), nullptr);
    EXPECT_NE(IContainer::Cast(entity), nullptr);
    EXPECT_NE(IItemProperty::Cast(entity), nullptr);
    EXPECT_EQ(IReflector::Cast(entity), nullptr);
    EXPECT_EQ(IScalar::Cast(entity), nullptr);

    MObject::Shared type = MType::Class();
    EXPECT_NE(IReflector::Cast(type), nullptr);
    EXPECT_NE(IType::Cast(type), nullptr);
    EXPECT_EQ(IField::Cast(type), nullptr);

    MObject::Shared field = MEntity::Class()->getFieldDef("Name");
    ASSERT_NE(IField::Cast(field), nullptr);
    EXPECT_NE(IField::Cast(field)->getGetter(), nullptr);
    EXPECT_EQ(IType::Cast(field), nullptr);

    MObject::Shared method = MMethod::Create();
    EXPECT_NE(IMethod::Cast(method), nullptr);
    EXPECT_EQ(IMethod::Cast(method)->getPointer(), nullptr);

    EXPECT_EQ(IContainer::Cast(MObject::Create()), nullptr);
    // The explicit conversion to MObject::Shared drops the static type, leaving the vector
    // interface discoverable only at run time.
    EXPECT_NE(IVector::Cast(MObject::Shared(MObjectVector::Create())), nullptr);
    EXPECT_NE(ICollection::Cast(MObject::Shared(MFieldCollection::Create())), nullptr);
}

TEST(Interface, KindQueriesAgreeInBothViews)
{
    // Members are filled by position, so their order must match both the query order in the lambda
    // below and every expected row. In the collection row, the second and seventh values are true,
    // meaning collection and container.
    struct Kinds
    {
        bool scalar, collection, compound, map, vector, set, container, tree;
    };
    auto kinds = [](const IObject& o) {
        return Kinds{o.isScalar(), o.isCollection(), o.isCompound(),  o.isMap(),
                     o.isVector(), o.isSet(),        o.isContainer(), o.isTree()};
    };
    // Failures are all reported from inside this lambda, so the label is what tells which object
    // disagreed.
    auto expect = [&](const char* what, const IObject& o, Kinds want) {
        Kinds got = kinds(o);
        EXPECT_EQ(got.scalar, want.scalar) << what;
        EXPECT_EQ(got.collection, want.collection) << what;
        EXPECT_EQ(got.compound, want.compound) << what;
        EXPECT_EQ(got.map, want.map) << what;
        EXPECT_EQ(got.vector, want.vector) << what;
        EXPECT_EQ(got.set, want.set) << what;
        EXPECT_EQ(got.container, want.container) << what;
        EXPECT_EQ(got.tree, want.tree) << what;
    };
    expect("object", *MObject::Create(), {false, false, false, false, false, false, false, false});
    expect("scalar", *MString::Create(), {true, false, false, false, false, false, false, false});
    expect("collection", *MFieldCollection::Create(), {false, true, false, false, false, false, true, false});
    expect("vector", *MObjectVector::Create(), {false, false, false, false, true, false, true, false});
    expect("compound", *ProbeEntity::Create(), {false, false, true, false, false, false, true, false});

    // Repeats the queries through the narrower interfaces, which must answer as the IObject view
    // does.
    auto text = MString::Create();
    const IScalar& scalar = *text;
    EXPECT_TRUE(scalar.isScalar());
    auto entity = ProbeEntity::Create();
    const ICompound& compound = *entity;
    EXPECT_TRUE(compound.isCompound());
    EXPECT_TRUE(compound.isContainer());
}

TEST(Interface, ContainerDefaults)
{
    auto collection = MFieldCollection::Create();
    // One stored item makes position 0 and key "a" valid, while positions 5 and 9 stay past the
    // end.
    collection->setItem("a", MEntity::Class()->getFieldDef("Name"));
    IContainer& container = *collection;

    EXPECT_FALSE(container.isWeakItem(uint64_t(5))) << "a position past the end";
    // The cast picks the position overload; a bare 0 is also a null pointer constant and could
    // compete with a text key.
    EXPECT_FALSE(container.isWeakItem(uint64_t(0)));
    // The keyed form matches the general value type whether the key is absent, as here, or stored,
    // as with "a".
    EXPECT_EQ(container.getValueType("anything"), container.getValueType());
    EXPECT_EQ(container.getValueType("a"), container.getValueType());

    // A container that overrides neither copy query treats every item as copyable and none as internal.
    EXPECT_TRUE(container.isCopyableItem("a"));
    EXPECT_TRUE(container.isCopyableItem(uint64_t(0)));
    EXPECT_FALSE(container.isInternalItem("a"));
    EXPECT_FALSE(container.isInternalItem(uint64_t(0)));
    EXPECT_FALSE(container.isCopyableItem(uint64_t(9))) << "no key at that position";
}

TEST(Interface, CollectionKeyObjectFormsAddressTheKeyText)
{
    auto collection = MFieldCollection::Create();
    auto field = MEntity::Class()->getFieldDef("Name");
    ICollection& keyed = *collection;
    auto key = MString::Create("key");
    EXPECT_TRUE(keyed.set(*key, field));
    EXPECT_TRUE(keyed.hasKey(*key));
    EXPECT_EQ(keyed.get(*key), field);
    // Reading back with a plain string shows that the entry is filed under the key object's text,
    // not its identity.
    EXPECT_EQ(collection->getItem(std::string("key")), field);
    EXPECT_TRUE(keyed.remove(*key));
    EXPECT_FALSE(keyed.hasKey(*key));
}
