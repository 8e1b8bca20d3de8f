#include "Reflection/ClassDefinition.h"
#include "Reflection/MCompound.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectMap.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MType.h"

#include "ReflectionProbes.h"

#include <gtest/gtest.h>

using namespace NReflection;
using ReflectionProbes::itemsOf;
using ReflectionProbes::text;

namespace {

#define PathLeaf_FIELDS(F, C) F(C, OBJECT, c, MObject) F(C, SCALAR, label, MString)
class PathLeaf : public MCompound
{
    ZAVREK_CLASS(PathLeaf, MCompound, PathLeaf_FIELDS)
};

#define PathMiddle_FIELDS(F, C) F(C, OBJECT, b, PathLeaf)
class PathMiddle : public MCompound
{
    ZAVREK_CLASS(PathMiddle, MCompound, PathMiddle_FIELDS)
};

// "type" is a field here, to show that the search reads that segment as the type object.
#define PathRoot_FIELDS(F, C)                                                                                \
    F(C, OBJECT, a, PathMiddle)                                                                              \
    F(C, OBJECT, items, MObjectVector)                                                                       \
    F(C, SCALAR, label, MString) F(C, OBJECT, type, MObject) F(C, OBJECT, abstract, MContainer)
class PathRoot : public MCompound
{
    ZAVREK_CLASS(PathRoot, MCompound, PathRoot_FIELDS)
};

} // namespace

ZAVREK_DEFINE_CLASS(PathLeaf, "MCompound", PathLeaf_FIELDS)
ZAVREK_DEFINE_CLASS(PathMiddle, "MCompound", PathMiddle_FIELDS)
ZAVREK_DEFINE_CLASS(PathRoot, "MCompound", PathRoot_FIELDS)

namespace {

class Path : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        MObjectFactory::Singleton()->defineTypes();
        PathLeaf::Class();
        PathMiddle::Class();
        PathRoot::Class();
    }
};

} // namespace

TEST_F(Path, EmptyPathsNameNothing)
{
    auto root = PathRoot::Create();
    for (const char* path : {"", ".", "...."}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(root->getByPath(path), nullptr);
        EXPECT_FALSE(root->setByPath(path, text("x")));
        EXPECT_EQ(root->searchByPath(path), nullptr);
    }
}

TEST_F(Path, SetCreatesMissingIntermediatesOfTheDeclaredTypes)
{
    auto root = PathRoot::Create();
    auto value = text("stored");
    ASSERT_TRUE(root->setByPath("a.b.c", value));
    auto middle = std::dynamic_pointer_cast<PathMiddle>(root->geta());
    ASSERT_TRUE(middle);
    ASSERT_TRUE(middle->getb());
    EXPECT_EQ(middle->getb()->getc(), value);
    EXPECT_EQ(middle->getOwner(), root);
    for (const char* same : {"a.b.c", "a..b.c", ".a.b.c", "a.b.c."})
        EXPECT_EQ(root->getByPath(same), value) << same;

    // With only the last item missing nothing is created for it.
    auto leaf = middle->getb();
    EXPECT_TRUE(root->setByPath("a.b.label", text("L")));
    EXPECT_EQ(middle->getb(), leaf);
    EXPECT_EQ(leaf->getlabelValue(), "L");

    // One segment is the container's own get and set.
    EXPECT_TRUE(root->setByPath("label", text("R")));
    EXPECT_EQ(root->getByPath("label")->toString(), "R");
    EXPECT_EQ(root->getByPath("nosuchfield"), nullptr);
}

TEST_F(Path, SetRefusals)
{
    auto root = PathRoot::Create();
    root->setlabelValue("scalar");
    // Through a scalar: nothing is stored.
    EXPECT_FALSE(root->setByPath("label.x", text("x")));
    EXPECT_EQ(root->getlabelValue(), "scalar");
    // Through a missing scalar: no value is made and left behind on the way.
    auto fresh = PathRoot::Create();
    EXPECT_FALSE(fresh->setByPath("label.x", text("x")));
    EXPECT_EQ(fresh->getlabel(), nullptr);
    // A declared type without a creator cannot be made.
    EXPECT_FALSE(root->setByPath("abstract.x", text("x")));
    EXPECT_EQ(root->getabstract(), nullptr);
    // Internal items are never written through a path.
    auto other = PathRoot::Create();
    EXPECT_FALSE(root->setByPath("Owner", other));
    EXPECT_EQ(root->getOwner(), nullptr);
    EXPECT_FALSE(root->setByPath("BitField", MObjectBitField::Create(0u)));
    EXPECT_TRUE(root->isShared());

    // A created intermediate that its container refuses ends the store: the value must not land in
    // an object that belongs to nothing, reported as stored.
    auto vectors = std::make_shared<MVector<MObjectVector>>();
    vectors->setIsShared(true);
    EXPECT_FALSE(vectors->setByPath("3.0", text("lost")));
    EXPECT_EQ(vectors->count(), 0u);
    EXPECT_TRUE(vectors->setByPath("0.0", text("kept")));
    EXPECT_EQ(vectors->getByPath("0.0")->toString(), "kept");
}

TEST_F(Path, VectorSegmentsArePositions)
{
    auto a = text("a"), b = text("b"), c = text("c");
    auto vector = MObjectVector::Create();
    for (const auto& item : {a, b, c})
        vector->add(item);
    EXPECT_EQ(vector->getByPath("1"), b);
    EXPECT_EQ(vector->getByPath("7"), nullptr);
    // A segment that is no position names nothing, never the first item.
    for (const char* bad : {"x", "-1", "18446744073709551615", "+1", " 1"})
        EXPECT_EQ(vector->getByPath(bad), nullptr) << bad;
    EXPECT_FALSE(vector->setByPath("-1", text("x")));
    EXPECT_FALSE(vector->setByPath("99999999999", text("x")));
    EXPECT_EQ(vector->count(), 3u);

    auto map = MStringObjectMap::Create();
    EXPECT_TRUE(map->setByPath("k", a));
    EXPECT_EQ(map->getByPath("k"), a);
    auto integers = MIntegerObjectMap::Create();
    EXPECT_FALSE(integers->setByPath("abc", a));
    EXPECT_EQ(integers->count(), 0u);
}

TEST_F(Path, SearchFansOut)
{
    auto empty = MObjectVector::Create();
    auto all = empty->searchByPath("*");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->count(), 0u);

    auto a = text("a"), b = text("b");
    auto vector = MObjectVector::Create();
    vector->add(a);
    vector->add(nullptr);
    vector->add(b);
    EXPECT_EQ(itemsOf(vector->searchByPath("*")), (MObjectList{a, nullptr, b}));
    EXPECT_EQ(itemsOf(vector->searchByPath("type")), (MObjectList{MObjectVector::Class()}));
    EXPECT_EQ(itemsOf(vector->searchByPath("0.type")), (MObjectList{MString::Class()}));
    // "*" on a scalar keeps the scalar.
    EXPECT_EQ(itemsOf(vector->searchByPath("0.*")), (MObjectList{a}));
    EXPECT_EQ(vector->searchByPath("1.type"), nullptr);
    EXPECT_EQ(vector->searchByPath("0.x"), nullptr);
    EXPECT_EQ(vector->searchByPath("5"), nullptr);

    auto first = PathLeaf::Create(), second = PathLeaf::Create();
    first->setlabelValue("one");
    auto leaves = MObjectVector::Create();
    leaves->add(first);
    leaves->add(second);
    auto labels = leaves->searchByPath("*.label");
    ASSERT_TRUE(labels);
    ASSERT_EQ(labels->count(), 2u);
    EXPECT_EQ(labels->get(uint64_t(0))->toString(), "one");
    EXPECT_EQ(labels->get(uint64_t(1)), nullptr);

    // A field named "type" is reached by getByPath but not by the search.
    auto root = PathRoot::Create();
    auto typed = text("field");
    root->settype(typed);
    EXPECT_EQ(root->getByPath("type"), typed);
    EXPECT_EQ(itemsOf(root->searchByPath("type")), (MObjectList{PathRoot::Class()}));
}

TEST_F(Path, SearchByPathValueListsAValueOncePerMatch)
{
    auto twoMatches = MObjectVector::Create();
    twoMatches->add(text("red"));
    twoMatches->add(text("RED"));
    auto oneMatch = MObjectVector::Create();
    oneMatch->add(text("red"));
    oneMatch->add(text("blue"));
    auto none = MObjectVector::Create();
    none->add(text("green"));
    auto outer = MObjectVector::Create();
    for (const auto& value : {twoMatches, oneMatch, none})
        outer->add(value);
    outer->add(text("red"));
    EXPECT_EQ(itemsOf(outer->searchByPathValue("*", "red")), (MObjectList{twoMatches, twoMatches, oneMatch}));
    auto empty = outer->searchByPathValue("*", "nothing");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty->count(), 0u);
    EXPECT_FALSE(empty->isShared());
}
