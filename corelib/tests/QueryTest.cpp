/*
 * Pins down how containers and compounds are searched: by type, by value, by text pattern and by
 * path, on direct items or through the whole tree. The tests build small trees with vectorOf,
 * weakVectorOf and QueryNode and compare the results as object pointers, so an equal text in
 * another object does not count. The boolean of the recursive calls decides whether weakly held
 * items are entered as well as matched. Much of what is checked is order, handling of repeats,
 * null arguments and the promise that a query leaves ownership alone.
 */
#include "Reflection/ClassDefinition.h"
#include "Reflection/MCompound.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectMap.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MStringList.h"
#include "Reflection/MType.h"

#include "ReflectionProbes.h"
#include "ThreadCpuClock.h"

#include <gtest/gtest.h>

#include <chrono>

using namespace NReflection;
using ReflectionProbes::itemsOf;
using ReflectionProbes::text;
using ZavrekTest::ThreadCpuClock;

namespace {

// One row per field: storage kind, field name, value class. The class body and the type definition
// both expand this list, so a field added here reaches both.
#define QueryNode_FIELDS(F, C) F(C, OBJECT, A, MObject) F(C, SCALAR, B, MString) F(C, WEAK, Ref, MObject)

// A compound with a strong field, a text field and a reference.
class QueryNode : public MCompound
{
    ZAVREK_CLASS(QueryNode, MCompound, QueryNode_FIELDS)
};

} // namespace

// The reference mark has to be set while the type is being defined.
ZAVREK_DEFINE_CLASS(QueryNode, "MCompound", QueryNode_FIELDS,
                    type->getFieldDef("Ref")->setIsReferenceValue(true);)

namespace {

// Keeps null entries as null items. Adding an item that has no owner makes the vector its owner,
// so the nesting of calls also sets up the ownership of the tree.
std::shared_ptr<MObjectVector> vectorOf(std::initializer_list<MObject::Shared> items)
{
    auto vector = MObjectVector::Create();
    for (const auto& item : items)
        vector->add(item);
    return vector;
}

// Takes no ownership: an item without an owner still has none afterwards. Tests therefore keep the
// items in local variables or in an owning vector.
std::shared_ptr<MWeakObjectVector> weakVectorOf(std::initializer_list<MObject::Shared> items)
{
    auto vector = MWeakObjectVector::Create();
    for (const auto& item : items)
        vector->add(item);
    return vector;
}

const std::shared_ptr<MType> textType()
{
    return MString::Class();
}

class Query : public ::testing::Test
{
protected:
    // Runs once, before the first test of the fixture, so the types are set up before a query
    // names one.
    static void SetUpTestSuite()
    {
        MObjectFactory::Singleton()->defineTypes();
        QueryNode::Class();
        MStringList::Class();
    }
};

} // namespace

TEST_F(Query, EmptyContainer)
{
    auto empty = MObjectVector::Create();
    EXPECT_EQ(empty->getFirstItemOfType(nullptr), nullptr);
    EXPECT_EQ(empty->getLastItemOfType(nullptr), nullptr);
    EXPECT_EQ(empty->getFirstItemOfTypeRec(nullptr, true), nullptr);
    auto collected = empty->getItemsOfTypeRec(nullptr, true);
    ASSERT_TRUE(collected);
    EXPECT_EQ(collected->count(), 0u);
    EXPECT_FALSE(empty->hasValueRec(text("x"), true));
    // Finding nothing gives null here, while the type and path queries above and below answer with
    // an empty collection. Callers have to handle both.
    EXPECT_EQ(empty->findValuesRec(vectorOf({text("x")}), true), nullptr);
    auto paths = empty->getItemPathsRec();
    ASSERT_TRUE(paths);
    EXPECT_TRUE(paths->empty());
}

TEST_F(Query, DirectTypeQueries)
{
    auto a = text("a"), b = text("b");
    auto inner = vectorOf({a});
    auto container = vectorOf({a, nullptr, b, inner});
    EXPECT_EQ(container->getFirstItemOfType(textType()), a);
    EXPECT_EQ(container->getLastItemOfType(textType()), b);
    // The null item is left out although it is not a text, so the inner vector is all that
    // remains.
    EXPECT_EQ(itemsOf(container->getItemsNotOfType(textType())), (MObjectList{inner}));
    EXPECT_EQ(container->getFirstItemOfType(MObjectVector::Class()), inner);
    // A null type matches every item, but never a null item.
    EXPECT_EQ(itemsOf(container->getItemsNotOfType(nullptr)), MObjectList{});

    // An object held twice is appended once per call.
    auto twice = vectorOf({a, a, b});
    auto out = std::make_shared<MObjectVector>();
    // Repeats are dropped within a call only: the list is appended to, and what an earlier call
    // put there is not compared. Hence a, b after the first call and a, b, a, b after the second.
    twice->getItemsOfType(textType(), out);
    EXPECT_EQ(itemsOf(out), (MObjectList{a, b}));
    twice->getItemsOfType(textType(), out);
    EXPECT_EQ(itemsOf(out), (MObjectList{a, b, a, b}));
    // A null output list is accepted; the check is that the call returns.
    twice->getItemsOfType(textType(), nullptr);

    // Containing: only the item's own direct items count.
    auto deep = vectorOf({vectorOf({b})});
    // b sits two levels below deep, so deep does not contain it directly and the search for b
    // finds nothing. The inner vector is held twice but listed once.
    auto holder = vectorOf({deep, inner, inner});
    EXPECT_EQ(holder->getFirstItemOfTypeContaining(MObjectVector::Class(), a), inner);
    EXPECT_EQ(holder->getFirstItemOfTypeContaining(MObjectVector::Class(), b), nullptr);
    EXPECT_EQ(itemsOf(holder->getItemsOfTypeContaining(MObjectVector::Class(), a)), (MObjectList{inner}));
    EXPECT_EQ(itemsOf(holder->getItemsNotOfTypeContaining(textType(), a)), (MObjectList{inner}));
}

TEST_F(Query, RecursiveTypeQueriesArePreOrder)
{
    auto x = text("x"), y = text("y");
    auto a = vectorOf({x});
    auto c = vectorOf({a, y});
    // The tree is c = [a = [x], y]. Pre-order puts a holder before its contents, and the contents
    // before the next sibling, which gives a, x, y for a type that matches all three.
    EXPECT_EQ(c->getFirstItemOfTypeRec(textType(), false), x);
    EXPECT_EQ(itemsOf(c->getItemsOfTypeRec(textType(), false)), (MObjectList{x, y}));
    // When the container itself is of the type, the first-found walk stops at it.
    EXPECT_EQ(c->getFirstItemOfTypeRec(MObject::Class(), false), a);
    EXPECT_EQ(itemsOf(c->getItemsOfTypeRec(MObject::Class(), false)), (MObjectList{a, x, y}));
    EXPECT_EQ(itemsOf(c->getItemsNotOfTypeRec(textType(), false)), (MObjectList{a}));
    EXPECT_EQ(itemsOf(c->getItemsOfTypeContainingRec(MObjectVector::Class(), x, false)), (MObjectList{a}));
    EXPECT_EQ(c->getFirstItemOfTypeContainingRec(MObjectVector::Class(), x, false), a);
    // Only a holds x directly, and a is excluded by its type, so nothing is left.
    EXPECT_EQ(itemsOf(c->getItemsNotOfTypeContainingRec(MObjectVector::Class(), x, false)), MObjectList{});
}

TEST_F(Query, WeakItemsAreMatchedButEnteredOnlyWithTheFlag)
{
    auto x = text("x");
    auto owned = vectorOf({x});
    auto owner = vectorOf({owned});
    auto refs = weakVectorOf({owned});
    // Without the flag the walk reports owned and stops there; with it, x inside owned follows.
    EXPECT_EQ(itemsOf(refs->getItemsOfTypeRec(MObject::Class(), false)), (MObjectList{owned}));
    EXPECT_EQ(itemsOf(refs->getItemsOfTypeRec(MObject::Class(), true)), (MObjectList{owned, x}));
    EXPECT_FALSE(refs->hasValueRec(x, false));
    EXPECT_TRUE(refs->hasValueRec(x, true));
    EXPECT_EQ(refs->getFirstItemOfTypeRec(textType(), false), nullptr);
    EXPECT_EQ(refs->getFirstItemOfTypeRec(textType(), true), x);

    // Met first as a weak item, then as an owned one: the type walks never enter it, the value walks
    // do at the second meeting.
    auto root = vectorOf({refs, owned});
    EXPECT_EQ(root->getFirstItemOfTypeRec(textType(), false), nullptr);
    EXPECT_TRUE(root->hasValueRec(x, false));
    // Removal follows the value walk: x goes although refs, the first item, already led to owned.
    root->removeValueRec(x, false);
    EXPECT_EQ(owned->count(), 0u);
}

TEST_F(Query, EveryWalkEndsOnACycle)
{
    // a holds refs, which refers back to a.
    auto x = text("x");
    auto a = vectorOf({x});
    auto refs = weakVectorOf({a});
    a->add(refs);
    auto missing = text("missing");
    const auto anyType = MObject::Class();
    // The start is not tested when the walk begins, but it can be found when a reference leads
    // back to it. The weak vector refs is passed over since it is no MObjectVector.
    EXPECT_EQ(a->getFirstItemOfTypeRec(MObjectVector::Class(), true), a);
    // The start comes last, reached through refs, and is not entered a second time; that is what
    // ends the walk.
    EXPECT_EQ(itemsOf(a->getItemsOfTypeRec(anyType, true)), (MObjectList{x, refs, a}));
    EXPECT_EQ(a->getFirstItemOfTypeContainingRec(textType(), missing, true), nullptr);
    EXPECT_EQ(itemsOf(a->getItemsOfTypeContainingRec(MObjectVector::Class(), x, true)), (MObjectList{a}));
    EXPECT_FALSE(a->hasValueRec(missing, true));
    EXPECT_TRUE(a->hasValueRec(a, true));
    a->removeValueRec(missing, true);
    EXPECT_EQ(a->count(), 2u);
    auto paths = a->getItemPathsRec();
    // Path 1 is refs itself. Its item is held weakly and gets no path, so the cycle is not
    // followed.
    EXPECT_EQ(paths->getValue(), (MStringList_t{"0", "1"}));
    // Every value's text matches: each is listed once, and the start never.
    EXPECT_EQ(itemsOf(a->searchByValueRec(".*")), (MObjectList{x, refs}));

    // A cycle closed by a compound's reference.
    auto node = QueryNode::Create();
    auto child = QueryNode::Create();
    node->setA(child);
    child->setRef(node);
    EXPECT_FALSE(node->hasValueRec(missing, true));
    // The child's owner link is one of its items, held weakly: matched, never entered.
    EXPECT_TRUE(node->hasValueRec(node, false));
    // The walk goes from node to child and back by the reference; no text was set on either, so it
    // has to end empty-handed.
    EXPECT_EQ(node->getFirstItemOfTypeRec(textType(), true), nullptr);
    auto found = node->searchByValueRec(".*");
    EXPECT_TRUE(found->hasValue(child));
    EXPECT_FALSE(found->hasValue(node));
}

TEST_F(Query, QueriesNeverAdoptWhatTheyFind)
{
    // Objects without an owner, reached through references.
    auto loose = vectorOf({text("x")});
    auto refs = weakVectorOf({loose});
    auto holder = vectorOf({refs});
    auto found = holder->getItemsOfTypeRec(MObject::Class(), true);
    ASSERT_TRUE(found);
    // The result list is not shared, and putting loose into it leaves loose without an owner. A
    // result that took ownership would pull found objects out of the model's hands.
    EXPECT_FALSE(found->isShared());
    EXPECT_TRUE(found->hasValue(loose));
    EXPECT_EQ(loose->getOwner(), nullptr);
    for (auto result : {holder->getItemsNotOfTypeRec(textType(), true), refs->getItemsNotOfType(textType()),
                        refs->getItemsOfType(MObject::Class()),
                        refs->getItemsOfTypeContaining(nullptr, loose->get(uint64_t(0))),
                        holder->findValuesRec(vectorOf({loose}), true), refs->searchByValue(".*"),
                        holder->searchByPath("0.0")})
        ASSERT_TRUE(result && !result->isShared());
    EXPECT_EQ(loose->getOwner(), nullptr);
    // The model can still take the object over afterwards.
    auto model = vectorOf({loose});
    // This would fail if one of the queries above had claimed loose, because its owner would then
    // be a result list.
    EXPECT_EQ(loose->getOwner(), model);
}

TEST_F(Query, HasFindAndRemoveValues)
{
    auto v = text("v"), w = text("w");
    auto p = vectorOf({v});
    auto q = vectorOf({v, w});
    auto root = vectorOf({p, q});
    // The start is not a value of its own tree, unless a cycle leads back to it.
    EXPECT_FALSE(root->hasValueRec(root, false));
    EXPECT_FALSE(root->hasValueRec(nullptr, false));
    EXPECT_EQ(root->findValuesRec(vectorOf({text("absent")}), false), nullptr);
    EXPECT_EQ(root->findValuesRec(nullptr, false), nullptr);
    // Results follow the order of the requested values, not of the tree: the tree meets v first,
    // yet w comes first here. The absent value is skipped.
    EXPECT_EQ(itemsOf(root->findValuesRec(vectorOf({w, text("absent"), v}), false)), (MObjectList{w, v}));
    // Removes the value wherever it occurs, so both p and q lose v.
    root->removeValueRec(v, false);
    EXPECT_EQ(p->count(), 0u);
    EXPECT_EQ(itemsOf(q), (MObjectList{w}));
    // The two values sit at different depths: w leaves q, and p leaves root itself.
    root->removeValuesRec(vectorOf({w, p}), false);
    EXPECT_EQ(itemsOf(root), (MObjectList{q}));
    EXPECT_EQ(q->count(), 0u);
    root->removeValuesRec(nullptr, false);
}

TEST_F(Query, TextSearch)
{
    auto upper = text("AB"), longer = text("abc"), other = text("xyz");
    auto inner = vectorOf({text("ab")});
    auto container = vectorOf({upper, longer, nullptr, other, inner});
    // Matching ignores case and covers the whole text: AB is found, abc is not.
    EXPECT_EQ(itemsOf(container->searchByValue("ab")), (MObjectList{upper}));
    EXPECT_EQ(itemsOf(container->searchByValue("a.c")), (MObjectList{longer}));
    // Escaped parentheses form a group, as in POSIX basic expressions, so this pattern matches xyz
    // and not literal parentheses.
    EXPECT_EQ(itemsOf(container->searchByValue("x\\(y\\)z")), (MObjectList{other}));
    // The recursive search does not go into a container whose own text does not match.
    EXPECT_EQ(itemsOf(container->searchByValueRec("ab")), (MObjectList{upper}));
    // A pattern that is no valid expression matches nothing.
    for (const char* bad : {"\\(", "[a", "a\\{2", "\\"})
        EXPECT_EQ(container->searchByValue(bad)->count(), 0u) << bad;
}

TEST_F(Query, UserPatternsHaveABoundedCost)
{
    auto container = vectorOf({text(std::string(4000, 'a')), text(std::string(30, 'a'))});
    // The texts hold only the letter a, while each pattern needs a final x or b, so a match fails
    // only after the alternatives are used up. Six stars can split 4000 letters in more than 10^15
    // ways, which a matcher that tries them one by one cannot finish.
    const char* patterns[] = {
        ".*.*.*.*.*.*x",
        "\\(a*\\)*\\1b",
        "\\(\\(a\\{0,30\\}\\)\\{0,30\\}\\)\\{0,30\\}b",
        "\\(\\(\\(a*\\)*\\)*\\)*b",
    };
    for (const char* pattern : patterns) {
        SCOPED_TRACE(pattern);
        const auto start = ThreadCpuClock::now();
        EXPECT_EQ(container->searchByValueRec(pattern)->count(), 0u);
        // An unbounded matcher takes minutes on these; the margin is for a sanitizer build.
        EXPECT_LT(ThreadCpuClock::now() - start, std::chrono::seconds(15));
    }
    // The long text can still match, so the zero counts above do not come from refusing it for its
    // length.
    EXPECT_EQ(container->searchByValue("a*")->count(), 2u);
}

TEST_F(Query, UniqueValuesAndAccepts)
{
    auto a = text("a"), b = text("b");
    auto container = vectorOf({a, b, a, nullptr, nullptr});
    // First occurrences keep their order, and null counts as one value: five items become three.
    EXPECT_EQ(container->uniqueValues(), (MObjectList{a, b, nullptr}));
    auto strings = MStringVector::Create();
    // A typed vector takes null as well as its own item type, but no other scalar.
    EXPECT_TRUE(strings->accepts(nullptr));
    EXPECT_TRUE(strings->accepts(a));
    EXPECT_FALSE(strings->accepts(MIndex::Create(uint64_t(1))));
}

TEST_F(Query, ItemPaths)
{
    auto node = QueryNode::Create();
    auto inner = QueryNode::Create();
    inner->setBValue("y");
    inner->setA(text("x"));
    node->setA(inner);
    node->setBValue("b");
    node->setRef(QueryNode::Create());
    MStringList_t ours;
    // BitField and Referees come from the base type and are filtered out, so the expected list
    // holds just the fields set above.
    for (const auto& path : node->getItemPathsRec()->getValue())
        if (path.find("BitField") == std::string::npos && path.find("Referees") == std::string::npos)
            ours.push_back(path);
    // Inner items come before the item holding them; the reference and its contents get none.
    EXPECT_EQ(ours, (MStringList_t{"A.A", "A.B", "A", "B"}));

    auto vector = vectorOf({text("p"), vectorOf({text("q"), text("r")})});
    EXPECT_EQ(vector->getItemPathsRec()->getValue(), (MStringList_t{"0", "1.0", "1.1", "1"}));
    for (const auto& path : vector->getItemPathsRec()->getValue())
        EXPECT_TRUE(vector->getByPath(path)) << path;

    // Every listed path leads to its item, also through keys that hold dots or backslashes.
    auto map = MStringObjectMap::Create();
    auto inside = MStringObjectMap::Create();
    inside->set("file.tar.gz", text("archive"));
    inside->set("C:\\dir\\", text("folder"));
    inside->set(".", text("dot"));
    map->set("v1.2", inside);
    map->set("plain", text("plain"));
    const auto paths = map->getItemPathsRec()->getValue();
    // Two keys in the outer map plus three in the inner one.
    EXPECT_EQ(paths.size(), 5u);
    for (const auto& path : paths)
        EXPECT_TRUE(map->getByPath(path)) << path;
    // In a path a dot inside a key is written as backslash dot and a backslash is doubled; the C++
    // literal doubles each backslash again. The path here reads v1\.2.file\.tar\.gz and splits at
    // its one bare dot into the keys v1.2 and file.tar.gz.
    EXPECT_EQ(map->getByPath("v1\\.2.file\\.tar\\.gz"), inside->get("file.tar.gz"));
    EXPECT_EQ(map->getByPath("v1\\.2.C:\\\\dir\\\\"), inside->get("C:\\dir\\"));
    // A backslash before anything else stays a plain character.
    EXPECT_TRUE(map->set("a\\b", text("ab")));
    EXPECT_EQ(map->getByPath("a\\b"), map->get("a\\b"));
}
