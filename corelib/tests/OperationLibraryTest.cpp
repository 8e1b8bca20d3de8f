/*
 * Checks how an operation library turns registered types into descriptors and groups, and how it
 * keeps them current. The types declared here differ in one respect or another, such as being
 * abstract, having no group, no package or an inactive package, so each exclusion rule has a type
 * that meets it. Tests call registerTypes() first, build a library on a base type name, rebuild it
 * and compare the listed type names. Types and packages live for the whole process and are shared
 * by the tests, so a test that switches a package on has to switch it off again.
 */
#include "ParameterProbes.h"

#include "Process/MOperationLibrary.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBitField.h"
#include "Runtime/MPackage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace ParameterProbes;
using namespace NReflection;

namespace LibraryTypes {

// A filter base as the plug-ins have one: abstract, working on documents, labelled for its subtypes.
class LibraryFilter : public MOperation
{
    ZAVREK_CLASS(LibraryFilter, MOperation, ZAVREK_NO_FIELDS)
};
class BlurOne : public LibraryFilter
{
    ZAVREK_CLASS(BlurOne, LibraryFilter, ZAVREK_NO_FIELDS)
};
class SharpenOne : public LibraryFilter
{
    ZAVREK_CLASS(SharpenOne, LibraryFilter, ZAVREK_NO_FIELDS)
};
class BlurTwo : public LibraryFilter
{
    ZAVREK_CLASS(BlurTwo, LibraryFilter, ZAVREK_NO_FIELDS)
};
class Ungrouped : public LibraryFilter
{
    ZAVREK_CLASS(Ungrouped, LibraryFilter, ZAVREK_NO_FIELDS)
};
class AbstractBlur : public LibraryFilter
{
    // Has the group, the label and the package that a listed type has. Its abstract mark alone
    // keeps it out.
    ZAVREK_CLASS(AbstractBlur, LibraryFilter, ZAVREK_NO_FIELDS)
};
class Inactive : public LibraryFilter
{
    // Differs from BlurOne in its package, which starts inactive.
    ZAVREK_CLASS(Inactive, LibraryFilter, ZAVREK_NO_FIELDS)
};
class Homeless : public LibraryFilter
{
    // No package is set in its definition, and that alone keeps it out of the lists.
    ZAVREK_CLASS(Homeless, LibraryFilter, ZAVREK_NO_FIELDS)
};
// A package whose types come one by one: an abstract base the libraries meet from the start, and a filter
// it defines after the library was made, as a plug-in's package defines its types.
class LateBase : public LibraryFilter
{
    ZAVREK_CLASS(LateBase, LibraryFilter, ZAVREK_NO_FIELDS)
};
class LateBlur : public LateBase
{
    // Its definition first calls file(), which puts the type into the active package, and then
    // sets the late one. The order matters: the other way round the type would end up in the
    // active package.
    ZAVREK_CLASS(LateBlur, LateBase, ZAVREK_NO_FIELDS)
};
// Works on no kind of document.
class Detached : public MOperation
{
    ZAVREK_CLASS(Detached, MOperation, ZAVREK_NO_FIELDS)
};

// Made at the first call and the same object from then on, so types defined at different times
// share one package.
std::shared_ptr<MPackage> activePackage()
{
    static const auto package = MPackage::Create();
    return package;
}

std::shared_ptr<MPackage> latePackage()
{
    static const auto package = MPackage::Create();
    return package;
}

// The lambda runs once, so the package is switched off when it is made and not at later calls. A
// test that switches it on changes it for the tests after it too.
std::shared_ptr<MPackage> inactivePackage()
{
    static const auto package = [] {
        auto p = MPackage::Create();
        p->setIsActiveValue(false);
        return p;
    }();
    return package;
}

// Gives a type what a listed one needs. A null group or label is left unset rather than set to an
// empty text, which is what lets Ungrouped fall back to its ancestor's label. The label "Blur one"
// also gives the description "Blur one the picture".
void file(const std::shared_ptr<MType>& type, const char* group, const char* label)
{
    type->setPackage(activePackage());
    if (group)
        type->setTypeGroupValue(group);
    if (label) {
        type->setDecoration(Attribute::InfoLabel, MString::Create(label));
        type->setDecoration(Attribute::InfoDescription, MString::Create(std::string(label) + " the picture"));
    }
}

// The last argument is code that runs on the type being defined. The tie to the document type is
// made here once, and the concrete subtypes are listed without repeating it. Detached derives
// directly from MOperation, has no such tie and stays out even of a library that lists all
// operations.
ZAVREK_DEFINE_CLASS(LibraryFilter, "MOperation", ZAVREK_NO_FIELDS, file(type, nullptr, "Filter");
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true); type->addAssociate(documentType());)
ZAVREK_DEFINE_CLASS(BlurOne, "LibraryFilter", ZAVREK_NO_FIELDS, file(type, "Blur", "Blur one");)
ZAVREK_DEFINE_CLASS(SharpenOne, "LibraryFilter", ZAVREK_NO_FIELDS, file(type, "Sharpen", "Sharpen");)
ZAVREK_DEFINE_CLASS(BlurTwo, "LibraryFilter", ZAVREK_NO_FIELDS, file(type, "Blur", "Blur two");)
ZAVREK_DEFINE_CLASS(Ungrouped, "LibraryFilter", ZAVREK_NO_FIELDS, file(type, nullptr, nullptr);)
ZAVREK_DEFINE_CLASS(AbstractBlur, "LibraryFilter", ZAVREK_NO_FIELDS, file(type, "Blur", "Abstract");
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);)
ZAVREK_DEFINE_CLASS(Inactive, "LibraryFilter", ZAVREK_NO_FIELDS, type->setPackage(inactivePackage());
                    type->setTypeGroupValue("Blur");)
ZAVREK_DEFINE_CLASS(Homeless, "LibraryFilter", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(LateBase, "LibraryFilter", ZAVREK_NO_FIELDS, type->setPackage(latePackage());
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);)
ZAVREK_DEFINE_CLASS(LateBlur, "LateBase", ZAVREK_NO_FIELDS, file(type, "Blur", "Late blur");
                    type->setPackage(latePackage());)
ZAVREK_DEFINE_CLASS(Detached, "MOperation", ZAVREK_NO_FIELDS, file(type, "Blur", "Detached");)

// Registers the types in a fixed order, the order the libraries list them in.
void registerTypes()
{
    // The document type comes first because the definition of LibraryFilter refers to it. Calling
    // this from several tests adds nothing twice: a type is registered at its first Class() call
    // and later calls return it.
    documentType();
    LibraryFilter::Class();
    BlurOne::Class();
    SharpenOne::Class();
    BlurTwo::Class();
    Ungrouped::Class();
    AbstractBlur::Class();
    Inactive::Class();
    Homeless::Class();
    Detached::Class();
    // LateBase is abstract and so is not listed, but through it a library meets the late package
    // and can hear of its changes. LateBlur is not registered here; the test of package changes
    // brings it in itself.
    LateBase::Class();
}

// Reads the type name stored in the descriptor, so it works without looking the type up. An empty
// slot gives "<empty>" instead of being dereferenced.
std::vector<std::string> typeNames(const std::shared_ptr<MOperationDescriptorVector>& descriptors)
{
    std::vector<std::string> names;
    for (const auto& descriptor : descriptors->getItems())
        names.push_back(descriptor ? descriptor->getOperationType()->getValue() : std::string("<empty>"));
    return names;
}

} // namespace LibraryTypes

using namespace LibraryTypes;

TEST(OperationLibrary, ADescriptorCreatesOperationsOfItsTypeWhileTheTypeIsRegistered)
{
    registerTypes();
    EXPECT_FALSE(MOperationDescriptor::Create()->createOperation());

    auto descriptor = MOperationDescriptor::Create(BlurOne::Class());
    auto first = descriptor->createOperation();
    auto second = descriptor->createOperation();
    ASSERT_TRUE(std::dynamic_pointer_cast<BlurOne>(first));
    // Each call makes a new operation, and it has no owner yet; giving it a place is left to the
    // caller.
    EXPECT_NE(first, second);
    EXPECT_FALSE(first->getOwner());

    // A plug-in that was not loaded: the name stays, the type is missing until it is registered.
    auto pending = MOperationDescriptor::Create();
    pending->setOperationType(MTypeName::Create("LibraryLateFilter"));
    EXPECT_FALSE(pending->createOperation());
    // Registering the name is enough for the same descriptor to succeed, so the name is looked up
    // when an operation is created and not when the descriptor is made. The factory function
    // returns a BlurOne, which is all the descriptor needs: an operation.
    static const auto late = MObjectFactory::createClass("LibraryLateFilter", "LibraryFilter",
                                                         [] { return MObject::Shared(BlurOne::Create()); });
    EXPECT_TRUE(pending->createOperation());

    // A type that makes no operation gives none.
    auto notAnOperation = MOperationDescriptor::Create(MString::Class());
    EXPECT_FALSE(notAnOperation->createOperation());

    auto library = MOperationLibrary::Create();
    auto group = MOperationGroup::Create("Blur");
    descriptor->setOperationLibrary(library);
    descriptor->setOperationGroup(group);
    // The copy points to the same library, group and type name objects as its source; none of them
    // is duplicated.
    auto copy = MOperationDescriptor::Create(*descriptor);
    EXPECT_EQ(copy->getOperationLibrary(), library);
    EXPECT_EQ(copy->getOperationGroup(), group);
    EXPECT_EQ(copy->getOperationType(), descriptor->getOperationType());
    EXPECT_FALSE(copy->getOperationParameters());
    // References only: the descriptor keeps neither its library nor its group alive.
    library.reset();
    group.reset();
    EXPECT_FALSE(descriptor->getOperationLibrary());
    EXPECT_FALSE(descriptor->getOperationGroup());
    EXPECT_TRUE(MOperationDescriptor::Class()->getFieldDef("OperationLibrary")->getIsReferenceValue());
    EXPECT_TRUE(MOperationDescriptor::Class()->getFieldDef("OperationParameters"));
}

TEST(OperationLibrary, ListsTheOfferedTypesOfItsBaseInRegistrationOrder)
{
    registerTypes();
    auto library = MOperationLibrary::Create("LibraryFilter");
    ASSERT_TRUE(library->updateOperationDescriptorList());
    // The rest of the registered types fall out one by one: AbstractBlur and LateBase are
    // abstract, as is the base itself, the package of Inactive is off, Homeless has no package,
    // and Detached is not a subtype of LibraryFilter.
    EXPECT_EQ(typeNames(library->getOperationDescriptors()),
              (std::vector<std::string>{"BlurOne", "SharpenOne", "BlurTwo", "Ungrouped"}));
    EXPECT_EQ(library->getOperationDescriptorCount(), 4u);
    // Four descriptors have the positions 0 to 3, so 4 is the first one past the end.
    EXPECT_TRUE(library->hasOperationDescriptor(3));
    EXPECT_FALSE(library->hasOperationDescriptor(4));

    // Groups by the types' groups, in the order their names were first met; a type without a group is in
    // the flat list only.
    std::vector<std::string> keys;
    for (const auto& key : library->getOperationGroupKeys())
        keys.push_back(key->getValue());
    // BlurTwo comes after SharpenOne but joins the group BlurOne had opened, so "Blur" appears
    // once and stays first.
    EXPECT_EQ(keys, (std::vector<std::string>{"Blur", "Sharpen"}));
    auto blur = library->getOperationGroup(MString("Blur"));
    ASSERT_TRUE(blur);
    EXPECT_EQ(typeNames(blur->getOperationDescriptors()), (std::vector<std::string>{"BlurOne", "BlurTwo"}));
    auto first = library->getOperationDescriptor(0);
    // The links run both ways: the group lists the descriptor, and the descriptor names its group
    // and its library.
    EXPECT_EQ(first->getOperationGroup(), blur);
    EXPECT_EQ(first->getOperationLibrary(), library);
    EXPECT_EQ(first->getNameValue(), "Blur one");
    EXPECT_EQ(first->getDescriptionValue(), "Blur one the picture");
    auto ungrouped = library->getOperationDescriptor(3);
    EXPECT_FALSE(ungrouped->getOperationGroup());
    // A type without a label of its own shows its nearest ancestor's.
    EXPECT_EQ(ungrouped->getNameValue(), "Filter");

    // Every rebuild makes new descriptors and groups.
    ASSERT_TRUE(library->updateOperationDescriptorList());
    // The old descriptor and group are still held here, so their addresses cannot be reused and a
    // different pointer does mean a new object. Code that keeps a descriptor across a rebuild
    // holds one that is no longer in the list.
    EXPECT_NE(library->getOperationDescriptor(0), first);
    EXPECT_NE(library->getOperationGroup(MString("Blur")), blur);

    // A library of a name that is not registered lists nothing.
    auto unknown = MOperationLibrary::Create("NoSuchOperation");
    // The rebuild reports failure and leaves both lists empty, but the library keeps the name it
    // was given.
    EXPECT_FALSE(unknown->updateOperationDescriptorList());
    EXPECT_EQ(unknown->getOperationDescriptorCount(), 0u);
    EXPECT_EQ(unknown->getOperationGroupCount(), 0u);
    EXPECT_EQ(unknown->getOperationTypeValue(), "NoSuchOperation");
}

TEST(OperationLibrary, FollowsItsBaseTypeFromTheNextRebuild)
{
    registerTypes();
    // Made without a name it lists every operation; the name takes effect at the next rebuild.
    auto library = MOperationLibrary::Create("BlurOne");
    const auto all = typeNames(library->getOperationDescriptors());
    // A lower bound, because other operations registered in the same process may be listed as
    // well.
    EXPECT_GE(all.size(), 4u);
    EXPECT_EQ(std::count(all.begin(), all.end(), "Detached"), 0);
    EXPECT_EQ(std::count(all.begin(), all.end(), "EveryParameterOperation"), 0);
    library->updateOperationDescriptorList();
    // The base type itself is listed when it is concrete. The lookup by type differs: it leaves
    // out the type it is asked for.
    EXPECT_EQ(typeNames(library->getOperationDescriptors()), (std::vector<std::string>{"BlurOne"}));
    // Setting the name does not rebuild the list; the call to updateOperationDescriptorList()
    // below does.
    EXPECT_TRUE(library->setOperationTypeValue("SharpenOne"));
    EXPECT_EQ(library->getOperationDescriptorCount(), 1u);
    library->updateOperationDescriptorList();
    EXPECT_EQ(typeNames(library->getOperationDescriptors()), (std::vector<std::string>{"SharpenOne"}));
}

TEST(OperationLibrary, SkipsInactivePackagesUntilTheyAreActive)
{
    registerTypes();
    auto library = MOperationLibrary::Create("LibraryFilter");
    library->updateOperationDescriptorList();
    inactivePackage()->setIsActiveValue(true);
    library->updateOperationDescriptorList();
    // The names are copied out while the package is on, so the rebuild that follows does not
    // change them.
    const auto names = typeNames(library->getOperationDescriptors());
    // Switched back before the checks, since the package is shared with the other tests.
    inactivePackage()->setIsActiveValue(false);
    // Exactly one: switching the package on and the rebuild by hand must not list the type twice.
    EXPECT_EQ(std::count(names.begin(), names.end(), "Inactive"), 1);
    library->updateOperationDescriptorList();
    const auto without = typeNames(library->getOperationDescriptors());
    EXPECT_EQ(std::count(without.begin(), without.end(), "Inactive"), 0);
    // A type no package defines is never listed.
    EXPECT_EQ(std::count(without.begin(), without.end(), "Homeless"), 0);
}

// The library hears of its packages' changes itself: one switched on or off, or one that defines another
// type, is reflected at once, without a rebuild by hand.
TEST(OperationLibrary, FollowsTheChangesOfItsPackages)
{
    registerTypes();
    auto library = MOperationLibrary::Create("LibraryFilter");
    library->updateOperationDescriptorList();
    // Reads the library's list anew at each call, because a rebuild replaces the descriptors.
    auto listed = [&](const char* name) {
        const auto names = typeNames(library->getOperationDescriptors());
        return std::count(names.begin(), names.end(), name);
    };
    EXPECT_EQ(listed("Inactive"), 0);
    inactivePackage()->setIsActiveValue(true);
    EXPECT_EQ(listed("Inactive"), 1);
    inactivePackage()->setIsActiveValue(false);
    EXPECT_EQ(listed("Inactive"), 0);

    // The argument LateBlur::Class() is evaluated before the call, so the type is registered and
    // has its package by the time the package takes it in. That change is what makes the library
    // rebuild.
    ASSERT_TRUE(latePackage()->setTypeItem("LateBlur", LateBlur::Class()));
    EXPECT_EQ(listed("LateBlur"), 1);
    // The type was registered last, so it stands at the end of its group, behind BlurOne and
    // BlurTwo.
    EXPECT_EQ(typeNames(library->getOperationGroup(MString("Blur"))->getOperationDescriptors()).back(),
              "LateBlur");
    // Switched off for good, so that the other cases list what they always did.
    latePackage()->setIsActiveValue(false);
    EXPECT_EQ(listed("LateBlur"), 0);
}

TEST(OperationLibrary, GivesTheDescriptorsOfStrictSubtypes)
{
    registerTypes();
    auto library = MOperationLibrary::Create("LibraryFilter");
    library->updateOperationDescriptorList();
    EXPECT_EQ(typeNames(library->getOperationDescriptorsOfType(LibraryFilter::Class())).size(), 4u);
    // BlurOne is in the list, but a type does not count as its own subtype, so the result is an
    // empty list and not a null one.
    EXPECT_TRUE(library->getOperationDescriptorsOfType(BlurOne::Class())->getItemCount() == 0);
    auto blur = library->getOperationGroup(MString("Blur"));
    EXPECT_EQ(typeNames(blur->getOperationDescriptorsOfType(MOperation::Class())),
              (std::vector<std::string>{"BlurOne", "BlurTwo"}));
    EXPECT_EQ(blur->getOperationDescriptorsOfType(BlurOne::Class())->getItemCount(), 0u);
    // Descriptors put into a group by hand are filtered the same way.
    blur->addOperationDescriptor(MOperationDescriptor::Create(AbstractBlur::Class()));
    blur->addOperationDescriptor(MOperationDescriptor::Create(Detached::Class()));
    EXPECT_EQ(blur->getOperationDescriptorsOfType(MOperation::Class())->getItemCount(), 2u);
    // The descriptors are shared, not copied.
    EXPECT_EQ(library->getOperationDescriptorsOfType(LibraryFilter::Class())->getItem(0),
              library->getOperationDescriptor(0));
    EXPECT_EQ(library->createOperation(nullptr), nullptr);
    EXPECT_TRUE(
        std::dynamic_pointer_cast<BlurOne>(library->createOperation(library->getOperationDescriptor(0))));
}

namespace {

// Counts what the library passes on to its observers.
class LibraryWatcher : public MCompound
{
    ZAVREK_CLASS(LibraryWatcher, MCompound, ZAVREK_NO_FIELDS)

public:
    int changes = 0;
    MObject::Shared lastSender;
    // Counts every call, whoever sent it, and keeps the last sender so that a test can see in
    // whose name the change was passed on.
    bool handleChange(const MObject::Shared& sender, const MObject::Shared&, const std::string&,
                      const MObject::Shared&) override
    {
        ++changes;
        lastSender = sender;
        return true;
    }
};

} // namespace

ZAVREK_DEFINE_CLASS(LibraryWatcher, "MCompound", ZAVREK_NO_FIELDS)

TEST(OperationLibrary, RebuildsOnAPackageAndForwardsDescriptorChanges)
{
    registerTypes();
    auto library = MOperationLibrary::Create("LibraryFilter");
    library->updateOperationDescriptorList();
    auto watcher = LibraryWatcher::Create();
    library->addObserver(watcher);
    auto before = library->getOperationDescriptor(0);

    // Called directly, as if the package had reported the change. The library rebuilds but does
    // not tell its own observers, so the watcher's count stays at 0.
    EXPECT_FALSE(library->handleChange(activePackage(), activePackage(), "IsActive", activePackage()));
    EXPECT_NE(library->getOperationDescriptor(0), before);
    EXPECT_EQ(watcher->changes, 0);

    // Fetched again because the rebuild has replaced the descriptor held in "before".
    auto descriptor = library->getOperationDescriptor(0);
    // A change coming from the library's own descriptor list is passed on instead of causing a
    // rebuild, and the observer sees the library as the sender, not the descriptor.
    EXPECT_FALSE(library->handleChange(descriptor, library->getOperationDescriptors(), "0", descriptor));
    EXPECT_EQ(watcher->changes, 1);
    EXPECT_EQ(watcher->lastSender, library);

    auto current = library->getOperationDescriptor(0);
    // With neither a package nor the descriptor list behind it, the change is ignored: the
    // descriptor stays the same object and the count stays at 1.
    EXPECT_FALSE(library->handleChange(nullptr, nullptr, "Name", MString::Create("x")));
    EXPECT_EQ(library->getOperationDescriptor(0), current);
    EXPECT_EQ(watcher->changes, 1);
}

TEST(OperationLibrary, CarriesItsTypeAttributes)
{
    auto type = MOperationLibrary::Class();
    EXPECT_EQ(type->getDecoration(Attribute::InfoLabel)->toString(), "Operation");
    EXPECT_EQ(type->getDecoration(Attribute::InfoDescription)->toString(), "Operation");
    EXPECT_EQ(type->getDecoration(Attribute::UIWidget)->toString(), "WOperationLibrary");
}

TEST(OperationLibrary, AGroupHoldsReferencesToDescriptors)
{
    auto group = MOperationGroup::Create("Blur");
    EXPECT_EQ(group->getNameValue(), "Blur");
    EXPECT_EQ(group->getOperationDescriptorCount(), 0u);
    auto descriptor = MOperationDescriptor::Create(BlurOne::Class());
    EXPECT_TRUE(group->addOperationDescriptor(descriptor));
    // The same descriptor may be added twice and then counts twice.
    EXPECT_TRUE(group->addOperationDescriptor(descriptor));
    EXPECT_EQ(group->getOperationDescriptorCount(), 2u);
    EXPECT_TRUE(group->hasOperationDescriptor(descriptor));
    // Membership goes by identity: a copy with the same contents is not found.
    EXPECT_FALSE(group->hasOperationDescriptor(MOperationDescriptor::Create(*descriptor)));
    // One removal takes out all occurrences, so the count falls from 2 to 0 and a second removal
    // finds nothing.
    EXPECT_TRUE(group->removeOperationDescriptor(descriptor));
    EXPECT_EQ(group->getOperationDescriptorCount(), 0u);
    EXPECT_FALSE(group->removeOperationDescriptor(descriptor));

    EXPECT_TRUE(group->addOperationDescriptor(descriptor));
    EXPECT_TRUE(group->addOperationDescriptor(descriptor));
    // Writing past the end stretches the list: with two entries, setting position 5 gives six, and
    // the positions 2 to 4 are empty.
    EXPECT_TRUE(group->setOperationDescriptor(5, descriptor));
    EXPECT_EQ(group->getOperationDescriptorCount(), 6u);
    for (uint64_t i = 2; i < 5; ++i)
        EXPECT_FALSE(group->getOperationDescriptor(i));
    EXPECT_EQ(group->getOperationDescriptor(5), descriptor);
    // Reading past the end gives null, just as an empty slot does; the count is needed to tell
    // them apart.
    EXPECT_FALSE(group->getOperationDescriptor(6));
    // Removal takes either a descriptor or a position, and the uint64_t value selects the one by
    // position. Position 6 is one past the end of six entries and is refused.
    EXPECT_FALSE(group->removeOperationDescriptor(uint64_t(6)));
    EXPECT_TRUE(group->removeOperationDescriptor(uint64_t(0)));
    EXPECT_TRUE(group->acceptsOperationDescriptor(nullptr));

    // A copy shares the list and sees later additions.
    auto copy = MOperationGroup::Create(*group);
    group->addOperationDescriptor(MOperationDescriptor::Create(SharpenOne::Class()));
    EXPECT_EQ(copy->getOperationDescriptorCount(), group->getOperationDescriptorCount());

    auto empty = MOperationGroup::Create("Empty");
    // A group whose list was taken away refuses additions, and refuses even the null that a group
    // with a list accepts. The lookup by type still returns an empty list that can be asked for
    // its count.
    empty->setOperationDescriptors(nullptr);
    EXPECT_FALSE(empty->addOperationDescriptor(descriptor));
    EXPECT_FALSE(empty->acceptsOperationDescriptor(nullptr));
    EXPECT_EQ(empty->getOperationDescriptorsOfType(MOperation::Class())->getItemCount(), 0u);
}
