/*
 * Tests the order, depth and limits of a walk over an object graph with MTraverser, and the
 * counter and filters that go with it. LogVisitor turns each callback into a line of text, so a
 * whole walk can be compared with a list of expected lines. RefuseOne keeps a chosen object out
 * through the filter, while the visitor keeps a field out by returning false. The traverser
 * remembers visited objects, which ends cycles, and starts anew with each call of traverse.
 */
#include "Reflection/MFilter.h"
#include "Reflection/MObjectCounter.h"
#include "Reflection/MTraverser.h"
#include "Serialization/QobWriter.h"
#include "SerializerTestTypes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NReflection;
using namespace SerializerTestTypes;

namespace {

// Logs every call with the traverser's depth; refuses the items named in `refused`.
class LogVisitor : public MVisitor
{
public:
    // One line per call, as depth, kind of call and label. A Flag field of value 2 met at depth 2
    // gives "2 field Flag=2".
    std::vector<std::string> log;
    // Holds field names only: accept is asked for compound fields, while items of vectors, sets,
    // maps and collections are let through.
    std::vector<std::string> refused;

    // Scalars show their text and other objects their type name, so two different leaves look the
    // same in the log. An object that is no scalar must have a type, because the name is read
    // without a check.
    static std::string label(const MObject::Shared& object)
    {
        if (!object)
            return "null";
        if (auto* scalar = dynamic_cast<IScalar*>(object.get()))
            return scalar->getString();
        return object->getType()->getNameValue();
    }
    bool accept(const std::string& what)
    {
        for (const auto& r : refused)
            if (r == what)
                return false;
        return true;
    }
    bool visitCompoundField(const MObject::Shared&, const std::string& name, const MObject::Shared& value,
                            ITraverser& t) override
    {
        // These three fields are turned away before logging, so they neither show up in the
        // expected lines nor get followed.
        if (name == "Owner" || name == "Referees" || name == "BitField")
            return false;
        // Logged before the answer is given: a refused field still leaves its own line, and only
        // what lies below it is missing.
        log.push_back(std::to_string(t.getDepth()) + " field " + name + "=" + label(value));
        return accept(name);
    }
    bool visitVectorItem(const MObject::Shared&, uint64_t i, const MObject::Shared& item,
                         ITraverser& t) override
    {
        log.push_back(std::to_string(t.getDepth()) + " item " + std::to_string(i) + "=" + label(item));
        return true;
    }
    bool visitSetItem(const MObject::Shared&, const MObject::Shared& item, ITraverser& t) override
    {
        log.push_back(std::to_string(t.getDepth()) + " member " + label(item));
        return true;
    }
    bool visitMapItem(const MObject::Shared&, MObject& key, const MObject::Shared& item,
                      ITraverser& t) override
    {
        log.push_back(std::to_string(t.getDepth()) + " map " + key.toString() + "=" + label(item));
        return true;
    }
    bool visitCollectionItem(const MObject::Shared&, MObject& key, const MObject::Shared& item,
                             ITraverser& t) override
    {
        log.push_back(std::to_string(t.getDepth()) + " entry " + key.toString() + "=" + label(item));
        return true;
    }
    // In the full walk tested below only the root gets this call, placed between two visitAny
    // calls for the same object.
    bool visitObject(const MObject::Shared& object, ITraverser& t) override
    {
        log.push_back(std::to_string(t.getDepth()) + " object " + label(object));
        return true;
    }
    bool visitAny(const MObject::Shared& object, ITraverser& t) override
    {
        log.push_back(std::to_string(t.getDepth()) + " any " + label(object));
        return true;
    }
};

// Refuses one object by identity.
class RefuseOne : public MFilter
{
public:
    // Not owned and compared by address only, so the object must outlive the walk. While this is
    // null, the filter refuses empty objects and lets all others pass.
    MObject* refused = nullptr;
    bool matches(const MObject::Shared& object) override { return object.get() != refused; }
};

} // namespace

// The expected numbers follow from the root counting twice: a lone string gives 2, and the vector
// gives 2 for itself plus 1 for each of its two items, 4 in all.
TEST(Traversal, CountsTheRootTwiceAndEveryOtherObjectOnce)
{
    MObjectCounter scalar;
    EXPECT_EQ(scalar.countObjects(MString::Create("x")), 2u);

    // A vector of two items, one of them empty: root twice, the string once, the empty item once.
    auto vector = MObjectVector::Create();
    vector->addItem(MString::Create("a"));
    vector->addItem(nullptr);
    MObjectCounter counter;
    EXPECT_EQ(counter.countObjects(vector), 4u);
    // The count is not reset: a second walk adds to it.
    EXPECT_EQ(counter.countObjects(vector), 8u);
}

TEST(Traversal, WalksEveryKindDepthFirstWithTheDepthOfTheItems)
{
    auto root = SerLeaf::Create();
    root->setFlagValue(1);
    auto vector = MObjectVector::Create();
    auto inner = SerLeaf::Create();
    inner->setFlagValue(2);
    vector->addItem(inner);
    auto map = MStringObjectMap::Create();
    map->set(std::string("k"), MString::Create("v"));
    vector->addItem(map);
    auto set = MObjectSet::Create();
    set->add(MString::Create("m"));
    vector->addItem(set);
    auto collection = MStringObjectCollection::Create();
    collection->setItem(std::string("c"), MString::Create("w"));
    vector->addItem(collection);

    LogVisitor visitor;
    MTraverser traverser;
    // The null filter means that no object is kept out.
    EXPECT_TRUE(traverser.traverse(vector, visitor, nullptr));
    // Each child is offered by its container first, then entered with an "any" line at the same
    // depth, and its own content follows one level deeper before the next child comes.
    const std::vector<std::string> expected{"0 any MObjectVector",
                                            "0 object MObjectVector",
                                            "0 any MObjectVector",
                                            "1 item 0=SerLeaf",
                                            "1 any SerLeaf",
                                            "2 field Flag=2",
                                            "2 any 2",
                                            "1 item 1=MStringObjectMap",
                                            "1 any MStringObjectMap",
                                            "2 map k=v",
                                            "2 any v",
                                            "1 item 2=MObjectSet",
                                            "1 any MObjectSet",
                                            "2 member m",
                                            "2 any m",
                                            "1 item 3=MStringObjectCollection",
                                            "1 any MStringObjectCollection",
                                            "2 entry c=w",
                                            "2 any w"};
    EXPECT_EQ(visitor.log, expected);
    // The depth must be back at its start, or a second walk with this traverser would log shifted
    // numbers.
    EXPECT_EQ(traverser.getDepth(), 0);
    (void)root;
}

TEST(Traversal, EntersSharedObjectsOnceAndEndsCycles)
{
    auto leaf = SerLeaf::Create();
    auto vector = MObjectVector::Create();
    vector->addItem(leaf);
    vector->addItem(leaf);
    // A vector that holds itself.
    vector->addItem(vector);
    LogVisitor visitor;
    MTraverser traverser;
    traverser.traverse(vector, visitor, nullptr);
    int entered = 0, offered = 0;
    for (const auto& line : visitor.log) {
        // Each comparison adds 0 or 1. The exact match counts how often the leaf was entered, the
        // search for "=SerLeaf" how often the vector offered it: 1 and 2, as the leaf is in there
        // twice.
        entered += line == "1 any SerLeaf";
        offered += line.find("=SerLeaf") != std::string::npos;
    }
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(offered, 2);
    // The vector and the leaf; the empty Flag is offered but never added.
    EXPECT_EQ(traverser.getVisited().size(), 2u);

    // A second walk enters everything again.
    LogVisitor again;
    // The visited set still holds both objects from the first walk at this point. If the walk took
    // it over, the root would count as seen and the logs would differ.
    traverser.traverse(vector, again, nullptr);
    EXPECT_EQ(again.log, visitor.log);
    // The test's own cycle would keep the vector alive.
    traverser.getVisited().clear();
    // Index 2 is the vector's reference to itself, after the two entries for the leaf.
    vector->removeItem(2);
}

// Two ways to stop are tested in one walk: the filter refuses the first sample as an object, and
// the visitor refuses the Child field of the second by its name.
TEST(Traversal, FilterAndVisitorKeepSubtreesOut)
{
    auto vector = MObjectVector::Create();
    auto refused = SerSample::Create();
    refused->setNameValue("inside");
    vector->addItem(refused);
    auto kept = SerSample::Create();
    kept->setNameValue("kept");
    kept->setChild(SerLeaf::Create());
    vector->addItem(kept);

    auto filter = std::make_shared<RefuseOne>();
    filter->refused = refused.get();
    LogVisitor visitor;
    visitor.refused = {"Child"};
    MTraverser traverser;
    traverser.traverse(vector, visitor, filter);
    for (const auto& line : visitor.log) {
        // "inside" is the name stored in the refused sample, so finding it in a line would mean
        // that the fields of that sample were visited.
        EXPECT_EQ(line.find("inside"), std::string::npos) << line;
        // The line "2 field Child=SerLeaf" is allowed, since the visitor logs a field before
        // refusing it. Only entering the child is an error.
        EXPECT_NE(line, "2 any SerLeaf") << "the refused field was followed";
    }
    int samples = 0;
    for (const auto& line : visitor.log)
        samples += line == "1 any SerSample";
    EXPECT_EQ(samples, 1);
}

TEST(Traversal, FilterTypesAndCopies)
{
    EXPECT_EQ(MFilter::Class()->getNameValue(), "MFilter");
    EXPECT_EQ(MFilter::Class()->getAncestor()->getNameValue(), "MCompound");
    // The plain filter lets everything tested here pass, even null, whereas the serializable one
    // refuses null.
    EXPECT_TRUE(MFilter::Create()->matches(nullptr));
    auto serializable = MSerializableFilter::Create();
    // MSerializableFilter has no type name of its own and reports that of its base.
    EXPECT_EQ(serializable->getType()->getNameValue(), "MFilter");
    EXPECT_FALSE(serializable->matches(nullptr));
    auto text = MString::Create("x");
    EXPECT_TRUE(serializable->matches(text));
    // The filter reads the flag at the time of the call, so the same object passes before this
    // line and is refused after it.
    text->setIsSerializable(false);
    EXPECT_FALSE(serializable->matches(text));

    auto traverser = MTraverser::Create();
    EXPECT_EQ(traverser->getType()->getNameValue(), "MObject");
    traverser->setDepth(3);
    traverser->getVisited().insert(text);
    // A copy takes over the state of a walk, both the depth and the set of visited objects.
    auto copy = MTraverser::Create(*traverser);
    EXPECT_EQ(copy->getDepth(), 3);
    EXPECT_EQ(copy->getVisited().count(text), 1u);
}
