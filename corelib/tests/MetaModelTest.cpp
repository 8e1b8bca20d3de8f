/*
 * Tests type groups, field groups, directories, contexts and two profiling helpers. Directories
 * and contexts keep their contents in a container object that a copy shares with its original, and
 * several tests depend on that, above all those about directories that would end up inside
 * themselves. Results are compared as lists of raw pointers, which checks order and identity
 * together while the tests' own variables keep the objects alive. A recorder added as an observer
 * collects what a context reports. The instance counters belong to the whole process, so their
 * test uses names of its own and compares with a dump taken beforehand.
 */
#include "Core/MInstanceCounter.h"
#include "Core/MLogDuration.h"
#include "Core/MessageLog.h"
#include "Reflection/MContext.h"
#include "Reflection/MDirectory.h"
#include "Reflection/MField.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MTypeGroup.h"
#include "ScratchFolder.h"
#include "Serialization/MSerializerFactory.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

using namespace NReflection;

namespace {

// A null vector gives an empty list just as an empty vector does; a test that cares about the
// difference has to check the vector itself. Null items stay in the list as null pointers.
std::vector<MObject*> itemPointersOf(const std::shared_ptr<MObjectVector>& vector)
{
    std::vector<MObject*> out;
    if (vector)
        for (const auto& item : vector->getItems())
            out.push_back(item.get());
    return out;
}

// Records what a container tells its observers.
class Recorder : public MCompound
{
public:
    struct Event
    {
        // 'c' for a change, 'i' for an insertion, 'r' for a removal.
        char kind;
        // Raw pointers, kept for comparison only; the recorder does not keep the objects alive.
        MObject* source;
        MObject* container;
        std::string key;
    };
    std::vector<Event> events;

    static std::shared_ptr<Recorder> Create()
    {
        auto recorder = std::make_shared<Recorder>();
        recorder->setIsShared(true);
        return recorder;
    }
    // This handler and the two below only take notes and answer true; the base class handlers are
    // not called. The position of an insertion and the items themselves are not recorded.
    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared&) override
    {
        events.push_back({'c', source.get(), container.get(), key});
        return true;
    }
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t,
                      const std::string& key, const MObject::Shared&) override
    {
        events.push_back({'i', source.get(), container.get(), key});
        return true;
    }
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared&) override
    {
        events.push_back({'r', source.get(), container.get(), key});
        return true;
    }
};

} // namespace

TEST(TypeGroupTest, LeavesAndSubGroups)
{
    auto group = MTypeGroup::Create();
    EXPECT_TRUE(group->isTree());
    EXPECT_TRUE(group->setLeafItem("MEntity", MEntity::Class()));
    auto sub = group->createTreeItem("Sub");
    ASSERT_TRUE(sub);
    // The key may be given as a string object as well as a plain text.
    EXPECT_TRUE(sub->setLeafItem(MString::Create("MString"), MString::Class()));
    EXPECT_EQ(group->getTreeItem("Sub"), sub);
    EXPECT_EQ(MTypeGroup::Cast(group->getItem("Sub")), sub);
    // Leaves and groups are told apart.
    EXPECT_FALSE(group->getTreeItem("MEntity"));
    EXPECT_FALSE(group->getLeafItem("Sub"));
    EXPECT_FALSE(group->getTreeItem("Missing"));
    // The group has two entries by now, but each count covers only its own kind.
    EXPECT_EQ(group->getLeafItemCount(), 1u);
    EXPECT_EQ(group->getTreeItemCount(), 1u);

    // A group made again under the same name is a new, empty one in the old place.
    group->setLeafItem("MIndex", MIndex::Class());
    auto again = group->createTreeItem("Sub");
    // sub still holds the old group, so its address cannot be reused and the comparison is sound.
    EXPECT_NE(again, sub);
    EXPECT_EQ(again->getItemCount(), 0u);
    // The keys keep the order of insertion. MIndex was added before "Sub" was made again, so a
    // replacement that moved to the end would show here.
    EXPECT_EQ(group->strKeys(), (MStringList_t{"MEntity", "Sub", "MIndex"}));
    EXPECT_EQ(MTypeGroup::Class()->getNameValue(), "MTypeGroup");
    EXPECT_EQ(MTypeGroup::Class()->getAncestor(), MContainer::Class());
}

TEST(TypeGroupTest, FieldGroupListsItsChildren)
{
    auto group = MFieldGroup::Create("Group", "MGroupParameter", nullptr, nullptr, nullptr);
    auto first = MField::Create("Width", "MInteger", nullptr, nullptr);
    auto second = MField::Create("Width", "MDouble", nullptr, nullptr);
    auto other = MField::Create("Height", "MInteger", nullptr, nullptr);
    group->addChildField(first);
    group->addChildField(other);
    group->addChildField(second);
    auto children = group->getChildFields();
    // Three fields were added, but two are named "Width", which leaves one place for each name.
    ASSERT_EQ(children->getItemCount(), 2u);
    // The later field of a name takes the first one's place; both name the group.
    EXPECT_EQ(children->getItem(0), second);
    EXPECT_EQ(first->getGroup(), group);
    EXPECT_EQ(second->getGroup(), group);

    // Naming the parent as the last argument is enough to enter the new group into it. The vector
    // fetched earlier shows the addition, so it is the live list and not a snapshot.
    auto nested = MFieldGroup::Create("Nested", "MGroupParameter", nullptr, nullptr, group);
    EXPECT_EQ(children->getItem("Nested"), nested);
    EXPECT_EQ(nested->getGroup(), group);
    EXPECT_EQ(children->getItemCount(), 3u);
    EXPECT_EQ(group->getChildField("Width"), second);
    EXPECT_EQ(group->getChildField("Depth"), nullptr);
    // A group that never got a child answers null as well.
    EXPECT_EQ(MFieldGroup::Create()->getChildField("Width"), nullptr);
    // A group carries its attributes as any field does.
    EXPECT_NE(group->getItemDecorator(), nullptr);
    EXPECT_TRUE(group->setDecoration("Info.Label", MString::Create("Size")));
}

TEST(DirectoryTest, CollectsDepthFirst)
{
    auto a = MDirectory::Create();
    auto b = MDirectory::Create();
    auto c = MDirectory::Create();
    auto x = MString::Create("x");
    auto y = MString::Create("y");
    auto z = MString::Create("z");
    // The tree built here is a with x and b, b with y and c, and c with z.
    a->addChild(x);
    a->addChild(b);
    b->addChild(y);
    b->addChild(c);
    c->addChild(z);

    // Each directory stands directly before its own contents, so y and everything in c follow b.
    EXPECT_EQ(itemPointersOf(a->getAllChildren()),
              (std::vector<MObject*>{x.get(), b.get(), y.get(), c.get(), z.get()}));
    EXPECT_EQ(itemPointersOf(a->getAllChildDirectories()), (std::vector<MObject*>{b.get(), c.get()}));
    EXPECT_EQ(itemPointersOf(a->getAllChildItems()), (std::vector<MObject*>{x.get(), y.get(), z.get()}));
    // The forms without "All" look at direct children only: y, c and z are missing here.
    EXPECT_EQ(itemPointersOf(a->getChildDirectories()), (std::vector<MObject*>{b.get()}));
    EXPECT_EQ(itemPointersOf(a->getChildItems()), (std::vector<MObject*>{x.get()}));
    auto onlyDirectories = b->getChildItems();
    // Checked by itself because itemPointersOf would hide a null vector.
    ASSERT_TRUE(onlyDirectories);
    EXPECT_EQ(itemPointersOf(c->getChildDirectories()).size(), 0u);

    EXPECT_FALSE(a->getParentDirectory());
    EXPECT_EQ(b->getParentDirectory(), a);
    EXPECT_EQ(c->getParentDirectory(), b);
    // The search goes below the direct children: z lies two levels under a, and the answer is the
    // directory that holds it. With null, as in the next line, the directory asked answers itself.
    EXPECT_EQ(a->getParentDirectory(z), c);
    EXPECT_EQ(b->getParentDirectory(nullptr), b);
}

TEST(DirectoryTest, DirectoriesHoldingEachOtherAreWalkedOnce)
{
    auto a = MDirectory::Create();
    auto b = MDirectory::Create();
    a->addChild(b);
    // A directory takes no ancestor as its child, but its Children vector, a plain container, holds one
    // all the same (b cannot own a, as a owns b).
    ASSERT_FALSE(b->addChild(a));
    ASSERT_TRUE(b->getChildren()->addItem(a));
    // The walk meets a again as a child of b and lists it, but does not enter it a second time;
    // otherwise it would never end.
    EXPECT_EQ(itemPointersOf(a->getAllChildren()), (std::vector<MObject*>{b.get(), a.get()}));
    EXPECT_EQ(itemPointersOf(a->getAllChildDirectories()), (std::vector<MObject*>{b.get(), a.get()}));
    EXPECT_EQ(itemPointersOf(a->getAllChildItems()).size(), 0u);
    // The two hold each other strongly; the cycle is broken by hand.
    b->removeChild(a);
}

// Such a tree holds itself: the writer can write it, but no reader takes it back, so the project that
// holds it would save and never open again.
TEST(DirectoryTest, NoDirectoryHoldsItselfOrADirectoryAboveIt)
{
    auto root = MDirectory::Create();
    auto a = MDirectory::Create();
    auto b = MDirectory::Create();
    auto sibling = MDirectory::Create();
    ASSERT_TRUE(root->addChild(a));
    ASSERT_TRUE(a->addChild(b));
    ASSERT_TRUE(root->addChild(sibling));
    ASSERT_TRUE(b->addChild(MString::Create("leaf")));
    // A per-class copy of a shares a's Children, which hold b.
    auto copyOfA = MDirectory::Create(*a);
    // One expected answer serves three calls: acceptsChild, addChild and setChild must agree on
    // whether the child is taken.
    struct Case
    {
        const char* what;
        MDirectory::Shared directory;
        MObject::Shared child;
        bool taken;
    } cases[] = {
        {"itself", b, b, false},
        {"its parent", b, a, false},
        {"the root above it", b, root, false},
        {"a copy sharing the children above it", b, copyOfA, false},
        {"a copy sharing its own children", a, copyOfA, false},
        {"a sibling", b, sibling, true},
        {"a copy elsewhere", sibling, copyOfA, true},
        {"a new folder", b, MDirectory::Create(), true},
    };
    for (const auto& c : cases) {
        // Taken before anything is added. It serves as the position for setChild, one past the
        // last child, and as the index at which the new child is removed again.
        const uint64_t count = c.directory->getChildCount();
        EXPECT_EQ(c.directory->acceptsChild(c.child), c.taken) << c.what;
        for (bool add : {false, true}) {
            EXPECT_EQ(add ? c.directory->addChild(c.child) : c.directory->setChild(count, c.child), c.taken)
                << c.what;
            EXPECT_EQ(c.directory->getChildCount(), count + (c.taken ? 1 : 0)) << c.what;
            if (c.taken) {
                // Each accepted child is taken out at once, so the other way of adding and the
                // cases after it start from the same tree.
                EXPECT_TRUE(c.directory->removeChild(count)) << c.what;
            }
        }
    }
    // Once b holds its sibling, the copy of a that holds b cannot go into the sibling.
    ASSERT_TRUE(b->addChild(sibling));
    // The table above allowed this very pair. The answer depends on what the tree holds at the
    // moment: now the path would run from sibling through the shared Children to b and back to
    // sibling.
    EXPECT_FALSE(sibling->addChild(copyOfA));
    // Two folders with the same Children now stand side by side under root. b is reached twice,
    // but nothing holds itself, so the tree can be saved and read.
    ASSERT_TRUE(root->addChild(copyOfA));

    // What the folders hold now is written and read back whole.
    std::ostringstream out;
    ASSERT_TRUE(MSerializerFactory::Singleton()->write(out, "qob", root, nullptr, ""));
    std::istringstream in(out.str());
    MObject::Shared back;
    NCore::MessageLog error;
    ASSERT_TRUE(MSerializerFactory::Singleton()->read(in, "qob", back, nullptr, &error)) << error;
    auto reopened = MDirectory::Cast(back);
    ASSERT_TRUE(reopened);
    // The objects read back are new ones, so their number is compared and not their pointers.
    EXPECT_EQ(reopened->getAllChildren()->getItemCount(), root->getAllChildren()->getItemCount());
}

TEST(DirectoryTest, ChildOperations)
{
    auto prototype = MDirectory::Create();
    auto d = prototype->Create("Folder", "A folder");
    EXPECT_EQ(d->getNameValue(), "Folder");
    EXPECT_EQ(d->getDescriptionValue(), "A folder");
    EXPECT_EQ(d->getChildCount(), 0u);

    auto item = MString::Create("item");
    EXPECT_TRUE(d->addChild(item));
    // The same object may be a child twice, at positions 0 and 1.
    EXPECT_TRUE(d->addChild(item));
    EXPECT_TRUE(d->hasChild(item));
    EXPECT_TRUE(d->hasChild(uint64_t(1)));
    EXPECT_FALSE(d->hasChild(uint64_t(2)));
    EXPECT_EQ(d->getChild(0), item);
    EXPECT_FALSE(d->getChild(5));
    EXPECT_TRUE(d->acceptsChild(nullptr));
    // One call takes out every occurrence of the object: the count goes from 2 to 0, and a second
    // call finds nothing.
    EXPECT_TRUE(d->removeChild(item));
    EXPECT_EQ(d->getChildCount(), 0u);
    EXPECT_FALSE(d->removeChild(item));
    EXPECT_FALSE(d->removeChild(uint64_t(0)));

    // A copy shares the first directory's children.
    auto copy = MDirectory::Create(*d);
    d->addChild(MString::Create("later"));
    // The copy was made before the last child was added and has it all the same, because both
    // directories hold one and the same container.
    EXPECT_EQ(copy->getChildren(), d->getChildren());
    EXPECT_EQ(copy->getChildCount(), 1u);
}

TEST(ContextTest, ObserversHearOfTheItemListOnly)
{
    auto context = MContext::Create();
    EXPECT_EQ(context->getContextItemCount(), 0u);
    EXPECT_FALSE(context->getLastContextItem());
    EXPECT_FALSE(context->hasContextItem(uint64_t(0)));
    EXPECT_FALSE(context->isTransactionable());
    EXPECT_FALSE(context->getContextItems()->isTransactionable());

    auto recorder = Recorder::Create();
    context->addObserver(recorder);
    auto item = MCompound::Create();
    EXPECT_TRUE(context->addContextItem(item));
    // One addition is one event. It names the context as its source and the inner item vector as
    // the container that changed.
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].kind, 'i');
    EXPECT_EQ(recorder->events[0].source, context.get());
    EXPECT_EQ(recorder->events[0].container, context->getContextItems().get());
    EXPECT_EQ(context->getContextItemCount(), 1u);

    // A change inside an item is not the context's.
    auto entity = MEntity::Create();
    context->addContextItem(entity);
    // Adding the entity fired an insertion of its own; with that cleared, anything found below
    // could only come from the renaming.
    recorder->events.clear();
    entity->setNameValue("renamed");
    EXPECT_TRUE(recorder->events.empty());

    // entity is already at position 1, so after this it is in the list twice.
    EXPECT_TRUE(context->setContextItem(0, entity));
    ASSERT_EQ(recorder->events.size(), 1u);
    EXPECT_EQ(recorder->events[0].kind, 'c');
    // Both occurrences go with this one call, which leaves the list empty.
    EXPECT_TRUE(context->removeContextItem(entity));
    EXPECT_EQ(recorder->events.back().kind, 'r');
    EXPECT_EQ(context->getContextItemCount(), 0u);
}

TEST(ContextTest, ItemsAndSearches)
{
    auto context = MContext::Create();
    auto entity = MEntity::Create();
    auto text = MString::Create("t");
    context->addContextItem(entity);
    context->addContextItem(text);
    context->addContextItem(entity);
    EXPECT_EQ(context->getLastContextItemOfType(MEntity::Class()), entity);
    // The last item is the entity again, since a context takes the same object more than once.
    EXPECT_EQ(context->getLastContextItem(), entity);
    // The class asked for may be a base class: the MString object is found as an MScalar.
    EXPECT_EQ(context->findContextItem(MScalar::Class()), text);
    // Types can also be given as a list of names separated by commas. No item is an MIndex, so the
    // second name finds the text.
    EXPECT_EQ(context->findContextItem(std::string("MIndex, MString")), text);
    // An item that is in the list twice is also found twice.
    EXPECT_EQ(itemPointersOf(context->findContextItems(MEntity::Class())),
              (std::vector<MObject*>{entity.get(), entity.get()}));
    EXPECT_TRUE(context->removeContextItem(entity));
    EXPECT_EQ(context->getContextItemCount(), 1u);

    // Setting past the end makes the list grow: one item was left, position 3 makes it four, and
    // positions 1 and 2 are filled with null.
    EXPECT_TRUE(context->setContextItem(3, entity));
    EXPECT_EQ(context->getContextItemCount(), 4u);
    EXPECT_FALSE(context->getContextItem(1));
    EXPECT_EQ(context->getLastContextItem(), entity);
    // With nothing to remove the answer is false.
    EXPECT_FALSE(context->removeContextItems(MObjectVector::Create()));
    // Here the argument is the context's own list, so the items to remove and the list they are
    // removed from are the same vector.
    EXPECT_TRUE(context->removeContextItems(context->getContextItems()));

    // A copy shares the item list.
    auto copy = MContext::Create(*context);
    context->addContextItem(text);
    EXPECT_EQ(copy->getContextItemCount(), context->getContextItemCount());

    context->setContextItems(nullptr);
    // A context without an item list behaves like an empty one when read and refuses additions.
    EXPECT_EQ(context->getContextItemCount(), 0u);
    EXPECT_FALSE(context->addContextItem(text));
    EXPECT_FALSE(context->findContextItem(MString::Class()));
}

TEST(ProfilingTest, InstanceCounters)
{
    auto dump = [] {
        std::ostringstream out;
        NCore::MInstanceCounter::dumpCounters(out);
        return out.str();
    };
    const std::string rule(58, '=');
    const std::string heading = rule + "\nPROFILER: INSTANCE COUNTERS\n" + rule + "\n";
    const std::string before = dump();
    // Only the beginning is compared, because objects counted elsewhere in the process may follow
    // the heading.
    EXPECT_EQ(before.compare(0, heading.size(), heading), 0);

    // Reporting the end of an object whose name was never counted adds no line and no negative
    // number.
    NCore::MInstanceCounter::logDestroyObject("ProfilingNeverLogged");
    EXPECT_EQ(dump(), before);

    NCore::MInstanceCounter::logNewObject("Profilingb");
    NCore::MInstanceCounter::logNewObject("ProfilingB");
    NCore::MInstanceCounter::logNewObject("ProfilingB");
    NCore::MInstanceCounter::logDestroyObject("ProfilingB");
    std::string text = dump();
    const auto upper = text.find(" COUNTER:ProfilingB:1\n");
    const auto lower = text.find(" COUNTER:Profilingb:1\n");
    ASSERT_NE(upper, std::string::npos) << text;
    ASSERT_NE(lower, std::string::npos) << text;
    // "Profilingb" was counted first but comes second: the names are sorted by their bytes, which
    // puts upper case before lower case.
    EXPECT_LT(upper, lower);

    NCore::MInstanceCounter::logDestroyObject("ProfilingB");
    // One more than was counted. The counter stops at nothing and its line disappears from the
    // dump.
    NCore::MInstanceCounter::logDestroyObject("ProfilingB");
    EXPECT_EQ(dump().find("ProfilingB:"), std::string::npos);
    NCore::MInstanceCounter::logNewObject("ProfilingB");
    // The count starts again at 1, so the surplus report above was not carried over as a debt.
    EXPECT_NE(dump().find(" COUNTER:ProfilingB:1\n"), std::string::npos);
}

TEST(ProfilingTest, DurationProbeWritesNothing)
{
    ZavrekTest::ScratchFolder home;
    // Both variables point into the scratch folder, so the path of the log file is known and lies
    // outside the user's own settings.
    ZavrekTest::ScopedEnv h("HOME", home.path());
    ZavrekTest::ScopedEnv config("XDG_CONFIG_HOME", home / "config");
    testing::internal::CaptureStdout();
    {
        // The inner block ends the probe while standard output is still captured, so whatever its
        // destructor printed would be seen.
        NCore::MLogDuration probe("scope", "detail");
        EXPECT_EQ(probe.getName(), "scope");
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(NCore::MLogDuration::getLogFile(), home / "config/Zavrek/zavrek.prf");
    // The path is only worked out: even after a probe has come and gone, no file is there.
    EXPECT_FALSE(std::filesystem::exists(NCore::MLogDuration::getLogFile()));
}
