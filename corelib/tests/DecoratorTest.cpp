/*
 * Pins down the decorator classes: which fields they register and in what order, how a key with
 * points is resolved to a group and an attribute, which values are refused, and what copies share.
 * A path write goes from the decorator to a group such as Info, creates the group if it is absent,
 * and stores the value there; a path read follows the same way and creates nothing. Item and
 * container decorators replace some groups with kinds of their own, and the container adds a
 * collection of item decorators by key. A last test covers the method definition, whose function
 * pointer must survive copying.
 */
#include "Reflection/MBoolean.h"
#include "Reflection/MContainerDecorator.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MMethod.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MSize.h"
#include "Reflection/MString.h"
#include "Reflection/MStringList.h"
#include "Reflection/MType.h"
#include "Reflection/MVersion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NReflection;

namespace {

// Lists the fields the type itself declares, each as "Name:Type" as in "Label:MString", so that
// one comparison covers name, class and order.
std::vector<std::string> declaredFieldNames(const MType::Shared& type)
{
    std::vector<std::string> names;
    auto fields = type->getDeclaredFieldDefs();
    for (uint64_t i = 0; i < fields->getItemCount(); ++i)
        names.push_back(fields->getItem(i)->getNameValue() + ":" +
                        fields->getItem(i)->getFieldTypeNameValue());
    return names;
}

// The complete field list without the three fields every object has.
std::vector<std::string> ownFieldNames(const MType::Shared& type)
{
    // Relies on the common fields standing first in the complete list: starting at index 3 drops
    // them by position, not by name. With three fields or fewer the result is empty.
    std::vector<std::string> names;
    auto fields = type->getFieldDefs();
    for (uint64_t i = 3; i < fields->getItemCount(); ++i)
        names.push_back(fields->getItem(i)->getNameValue() + ":" +
                        fields->getItem(i)->getFieldTypeNameValue());
    return names;
}

using Names = std::vector<std::string>;

TEST(DecoratorTypes, RegisterTheirNamesParentsAndFieldsInOrder)
{
    // Expected registration of one class; `declared` leaves out what the parent already registers.
    struct Case
    {
        MType::Shared type;
        const char* name;
        const char* parent;
        Names declared;
    };
    // The order within these lists counts, since they are compared as vectors; moving a field in
    // its declaration fails the test.
    const Names info{"Label:MString", "Description:MString", "Version:MVersion", "Group:MString",
                     "Progress:MString"};
    const Names constraint{"Constant:MBoolean", "Immutable:MBoolean",  "NotAccessible:MBoolean",
                           "Required:MBoolean", "Accepts:MStringList", "MaxSize:MSize",
                           "Lower:MObject",     "Upper:MObject",       "Increment:MObject",
                           "Default:MObject"};
    // This list also decides which "UI." keys exist: a name that is not in it, such as Editor, is
    // refused by the path tests below.
    const Names ui{"Action:MString",
                   "Shortcut:MString",
                   "Widget:MString",
                   "InputDialog:MString",
                   "InputWidget:MString",
                   "ProgressDialog:MString",
                   "ProgressWidget:MString",
                   "OutputWidget:MString",
                   "ThumbnailWidget:MString",
                   "OutputDialog:MString",
                   "Hidden:MBoolean",
                   "Icon:MString",
                   "IconOff:MString",
                   "Caption:MString",
                   "NoSlider:MBoolean",
                   "NoContent:MBoolean",
                   "NoValue:MBoolean",
                   "NoLabel:MBoolean",
                   "ConfirmationCancel:MBoolean"};
    // The item and container groups declare no fields; they differ from their parents by class
    // alone, which is what the value checks below tell apart.
    const std::vector<Case> cases{
        {MDecorator::Class(), "MDecorator", "MCompound", {}},
        {MInfoDecorator::Class(), "MInfoDecorator", "MDecorator", info},
        {MConstraintDecorator::Class(), "MConstraintDecorator", "MDecorator", constraint},
        {MUIDecorator::Class(), "MUIDecorator", "MDecorator", ui},
        {MObjectDecorator::Class(),
         "MObjectDecorator",
         "MDecorator",
         {"Info:MInfoDecorator", "UI:MUIDecorator", "Constraint:MConstraintDecorator",
          "Custom:MStringObjectCollection"}},
        {MItemDecorator::Class(),
         "MItemDecorator",
         "MObjectDecorator",
         {"Constraint:MItemConstraintDecorator", "UI:MItemUIDecorator"}},
        {MContainerDecorator::Class(),
         "MContainerDecorator",
         "MObjectDecorator",
         {"UI:MContainerUIDecorator", "Constraint:MContainerConstraintDecorator",
          "ItemDecorators:MItemDecoratorCollection"}},
        {MItemUIDecorator::Class(), "MItemUIDecorator", "MUIDecorator", {}},
        {MItemConstraintDecorator::Class(), "MItemConstraintDecorator", "MConstraintDecorator", {}},
        {MContainerUIDecorator::Class(), "MContainerUIDecorator", "MUIDecorator", {}},
        {MContainerConstraintDecorator::Class(), "MContainerConstraintDecorator", "MConstraintDecorator", {}},
        {MDecoratorVector::Class(), "MDecoratorVector", "MContainer", {}},
        {MObjectDecoratorCollection::Class(), "MObjectDecoratorCollection", "MContainer", {}},
        {MItemDecoratorCollection::Class(), "MItemDecoratorCollection", "MContainer", {}},
        {MContainerDecoratorCollection::Class(), "MContainerDecoratorCollection", "MContainer", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.type);
        EXPECT_EQ(c.type->getNameValue(), c.name);
        // Ends the test before the next line would dereference a null ancestor.
        ASSERT_TRUE(c.type->getAncestor());
        EXPECT_EQ(c.type->getAncestor()->getNameValue(), c.parent);
        // The name has to lead to the very type object that `Class()` returns, not to a second
        // registration.
        EXPECT_EQ(MObjectFactory::findClass(c.name), c.type);
        EXPECT_EQ(declaredFieldNames(c.type), c.declared);
    }
    // A field declared again takes the place of the inherited one.
    EXPECT_EQ(ownFieldNames(MItemDecorator::Class()),
              (Names{"Info:MInfoDecorator", "UI:MItemUIDecorator", "Constraint:MItemConstraintDecorator",
                     "Custom:MStringObjectCollection"}));
    // UI and Constraint keep the places they have in MObjectDecorator although the container
    // declares them anew with other classes; ItemDecorators is a new name and goes to the end,
    // after Custom.
    EXPECT_EQ(
        ownFieldNames(MContainerDecorator::Class()),
        (Names{"Info:MInfoDecorator", "UI:MContainerUIDecorator", "Constraint:MContainerConstraintDecorator",
               "Custom:MStringObjectCollection", "ItemDecorators:MItemDecoratorCollection"}));
}

// MContainerDecorator is left out of the first list because it differs twice: both notification
// bits are set from the start, and it already holds a collection.
TEST(DecoratorTypes, NewDecoratorsHoldNothingAndOnlyTheContainerKindNotifies)
{
    std::vector<MCompound::Shared> decorators{
        MInfoDecorator::Create(),        MConstraintDecorator::Create(),    MUIDecorator::Create(),
        MObjectDecorator::Create(),      MItemDecorator::Create(),          MItemUIDecorator::Create(),
        MContainerUIDecorator::Create(), MItemConstraintDecorator::Create()};
    for (const auto& decorator : decorators) {
        SCOPED_TRACE(decorator->getType()->getNameValue());
        EXPECT_TRUE(decorator->isShared());
        EXPECT_FALSE(decorator->objectBitIsSet(OBJECT_NOTIFY_OWNER));
        EXPECT_FALSE(decorator->objectBitIsSet(OBJECT_NOTIFY_OBSERVERS));
        // Asks by field name, so one loop serves classes with different fields. For the item kind
        // the declared fields are only its own Constraint and UI.
        for (const auto& name : decorator->getType()->getDeclaredFieldDefs()->strKeys())
            EXPECT_FALSE(decorator->getField(name)) << name;
    }
    auto container = MContainerDecorator::Create();
    EXPECT_TRUE(container->objectBitIsSet(OBJECT_NOTIFY_OWNER));
    EXPECT_TRUE(container->objectBitIsSet(OBJECT_NOTIFY_OBSERVERS));
    // The collection exists from creation on, empty and owned by the decorator, so item decorators
    // can be stored without setup. The groups are still made on demand.
    ASSERT_TRUE(container->getItemDecorators());
    EXPECT_EQ(container->getItemDecorators()->getOwner(), container);
    EXPECT_EQ(container->getItemDecoratorCount(), 0u);
    EXPECT_TRUE(container->getItemDecoratorKeys().empty());
    for (const char* group : {"Info", "UI", "Constraint", "Custom"})
        EXPECT_FALSE(container->getField(group)) << group;
}

// One write builds a chain of owners: the label belongs to the Info group and the group to the
// decorator. The other three groups must stay null, so that a group's presence shows that
// something needed it.
TEST(DecoratorPaths, WritingAnAttributeMakesOnlyItsGroup)
{
    auto decorator = MObjectDecorator::Create();
    auto label = MString::Create("Brightness");
    EXPECT_TRUE(decorator->setByPath("Info.Label", label));
    ASSERT_TRUE(decorator->getInfo());
    EXPECT_EQ(decorator->getInfo()->getLabel(), label);
    EXPECT_EQ(decorator->getInfo()->getOwner(), decorator);
    EXPECT_EQ(label->getOwner(), decorator->getInfo());
    EXPECT_FALSE(decorator->getUI());
    EXPECT_FALSE(decorator->getConstraint());
    EXPECT_FALSE(decorator->getCustom());
    EXPECT_EQ(decorator->getByPath("Info.Label"), label);

    // Reading a key of an absent group creates nothing.
    EXPECT_FALSE(decorator->getByPath("Constraint.Required"));
    EXPECT_FALSE(decorator->getConstraint());
}

// Empty parts of a key are skipped, so "Info..Label" and ".Info.Label." both come down to Info and
// Label, while "..." leaves no part at all. Names are matched with their case, so "info.Label"
// names no group and "Info.label" no attribute.
TEST(DecoratorPaths, KeysResolveExactlyAndRefuseWhatNamesNoAttribute)
{
    struct Case
    {
        const char* key;
        bool written;
    };
    const std::vector<Case> cases{
        {"Info..Label", true},  {".Info.Label.", true},
        {"UI.Widget", true},    {"Custom.Anything", true},
        {"UI.Editor", false},   {"UI.Order", false},
        {"info.Label", false},  {"Info.label", false},
        {"Style.Label", false}, {"", false},
        {"...", false},         {"Info.Label.Text", false},
    };
    // Every key gets a fresh decorator, so a value written for one case cannot answer the read of
    // the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto decorator = MObjectDecorator::Create();
        auto value = MString::Create("x");
        EXPECT_EQ(decorator->setByPath(c.key, value), c.written);
        // For a refused key the read has to give null too, so reading and writing agree on which
        // keys exist.
        EXPECT_EQ(decorator->getByPath(c.key), c.written ? value : nullptr);
    }

    // A write that cannot reach its attribute leaves no value on the way.
    auto decorator = MObjectDecorator::Create();
    // The key goes one name further than the label attribute. The write returns false, and the
    // check after it makes sure that no label was put in place to get there; it does not ask
    // whether the Info group was made.
    EXPECT_FALSE(decorator->setByPath("Info.Label.Text", MString::Create("x")));
    EXPECT_FALSE(decorator->getByPath("Info.Label"));

    // Two points between group and attribute name the same attribute.
    auto first = MString::Create("first");
    ASSERT_TRUE(decorator->setByPath("Info.Label", first));
    EXPECT_EQ(decorator->getByPath("Info..Label"), first);
}

// Custom is a collection and not a set of declared fields, so it checks neither names nor a common
// value class: a string and a boolean sit side by side, and a name may contain spaces.
TEST(DecoratorPaths, CustomKeysHoldAnyObjectUnderAnyName)
{
    auto decorator = MObjectDecorator::Create();
    auto extension = MString::Create(".tarne");
    auto flag = MBoolean::Create(true);
    EXPECT_TRUE(decorator->setByPath("Custom.Extension", extension));
    EXPECT_TRUE(decorator->setByPath("Custom.Some Free Name", flag));
    EXPECT_EQ(decorator->getByPath("Custom.Extension"), extension);
    EXPECT_EQ(decorator->getByPath("Custom.Some Free Name"), flag);
    EXPECT_FALSE(decorator->getByPath("Custom.ModelType"));
    ASSERT_TRUE(decorator->getCustom());
    // Still two entries: asking for the absent ModelType added none.
    EXPECT_EQ(decorator->getCustom()->getItemCount(), 2u);
}

TEST(DecoratorPaths, WritingNullMakesAnAttributeAbsentAndKeepsTheGroup)
{
    auto decorator = MObjectDecorator::Create();
    ASSERT_TRUE(decorator->setByPath("UI.Hidden", MBoolean::Create(true)));
    // Writing null counts as a success. It empties the attribute only, so pointers to the UI group
    // taken earlier stay in use.
    EXPECT_TRUE(decorator->setByPath("UI.Hidden", nullptr));
    EXPECT_FALSE(decorator->getByPath("UI.Hidden"));
    EXPECT_TRUE(decorator->getUI());
}

// A refusal has two halves, the false result and the unchanged storage, and both are checked for
// each way in: by path, by field name, through the typed setter and through the static accessors.
TEST(DecoratorValues, ValuesOfAnotherClassAreRefusedAndNothingIsStored)
{
    auto decorator = MObjectDecorator::Create();
    // Groups.
    EXPECT_FALSE(decorator->setByPath("Info", MUIDecorator::Create()));
    EXPECT_FALSE(decorator->setByPath("Custom", MObjectDecorator::Create()));
    // The static accessors take the object as a plain MObject pointer, so they cannot lean on the
    // compiler for the class of the value.
    MObject* raw = decorator.get();
    EXPECT_FALSE(MObjectDecorator::private_setConstraint(raw, MInfoDecorator::Create()));
    EXPECT_FALSE(decorator->getInfo());
    EXPECT_FALSE(decorator->getCustom());
    EXPECT_FALSE(decorator->getConstraint());

    // Attributes, by key, by field name and through the registered accessors.
    EXPECT_FALSE(decorator->setByPath("Info.Label", MBoolean::Create(true)));
    EXPECT_FALSE(decorator->setByPath("UI.Hidden", MString::Create("1")));
    // A string that reads like a version is not converted; the attribute wants an MVersion object.
    // The same goes for "3" as a size and "MObject" as a list.
    EXPECT_FALSE(decorator->setByPath("Info.Version", MString::Create("1.2.3")));
    EXPECT_FALSE(decorator->setByPath("Constraint.MaxSize", MString::Create("3")));
    EXPECT_FALSE(decorator->setByPath("Constraint.Accepts", MString::Create("MObject")));
    EXPECT_FALSE(decorator->getByPath("Info.Label"));
    EXPECT_FALSE(decorator->getByPath("UI.Hidden"));
    EXPECT_FALSE(decorator->getByPath("Info.Version"));
    EXPECT_FALSE(decorator->getByPath("Constraint.MaxSize"));
    auto info = MInfoDecorator::Create();
    MObject* infoRaw = info.get();
    EXPECT_FALSE(MInfoDecorator::private_setVersion(infoRaw, MString::Create("1.2.3")));
    // This compiles with an MString argument, so the class is checked at run time and the returned
    // bool has to be looked at.
    EXPECT_FALSE(info->setVersion(MString::Create("1.2.3")));
    EXPECT_FALSE(info->getVersion());

    // A subclass of the declared group is accepted.
    EXPECT_TRUE(decorator->setByPath("UI", MItemUIDecorator::Create()));

    // Values of the declared classes go in, their groups made on the way.
    auto version = MVersion::Create();
    // Asserted so that a text the scalar cannot parse stops the test here and is not mistaken for
    // a refused write below.
    ASSERT_TRUE(version->setString("1.2.3"));
    auto size = MSize::Create();
    ASSERT_TRUE(size->setString("4096"));
    auto accepts = MStringList::Create();
    ASSERT_TRUE(accepts->setString("MObject"));
    EXPECT_TRUE(decorator->setByPath("Info.Version", version));
    EXPECT_TRUE(decorator->setByPath("Constraint.MaxSize", size));
    EXPECT_TRUE(decorator->setByPath("Constraint.Accepts", accepts));
    EXPECT_EQ(decorator->getByPath("Info.Version"), version);
    EXPECT_EQ(decorator->getByPath("Constraint.MaxSize"), size);
    EXPECT_EQ(decorator->getByPath("Constraint.Accepts"), accepts);

    // The item kinds of groups: a plain group is not an item group.
    auto item = MItemDecorator::Create();
    // The check runs from derived to base only: an item group may stand where a plain group is
    // wanted, but not the other way round.
    EXPECT_FALSE(item->setByPath("UI", MUIDecorator::Create()));
    EXPECT_FALSE(item->setField("Constraint", MConstraintDecorator::Create()));
    MObject* itemRaw = item.get();
    // MContainerUIDecorator also extends MUIDecorator, yet it is a sibling of the item kind and so
    // does not fit.
    EXPECT_FALSE(MItemDecorator::private_setUI(itemRaw, MContainerUIDecorator::Create()));
    EXPECT_FALSE(item->getUI());
    EXPECT_FALSE(item->getConstraint());
    EXPECT_TRUE(item->setByPath("Constraint", MItemConstraintDecorator::Create()));

    auto container = MContainerDecorator::Create();
    // Kept to show that a refused write leaves the present collection in place and does not
    // replace it with null.
    auto collection = container->getItemDecorators();
    EXPECT_FALSE(container->setByPath("ItemDecorators", MStringObjectCollection::Create()));
    EXPECT_FALSE(container->setByPath("UI", MItemUIDecorator::Create()));
    EXPECT_EQ(container->getItemDecorators(), collection);
    EXPECT_FALSE(container->getUI());
}

// The redeclared groups do not reuse the slots of MObjectDecorator. After a path write the item's
// own slot is filled while the one inherited from the base stays empty.
TEST(DecoratorValues, ItemAndContainerGroupsHaveStorageOfTheirOwn)
{
    auto item = MItemDecorator::Create();
    ASSERT_TRUE(item->setByPath("Constraint.Required", MBoolean::Create(true)));
    ASSERT_TRUE(item->getConstraint());
    EXPECT_EQ(item->getConstraint()->getType(), MItemConstraintDecorator::Class());
    EXPECT_TRUE(item->getConstraint()->getRequired()->getValue());
    // Through the base type `getConstraint` reads the base's slot and returns null, although the
    // same object has a constraint. Code that holds only an MObjectDecorator must not take this
    // null to mean that there is no constraint.
    const MObjectDecorator& asBase = *item;
    EXPECT_FALSE(asBase.getConstraint());
    EXPECT_FALSE(item->getInfo());
    EXPECT_FALSE(item->getUI());
    EXPECT_FALSE(item->getCustom());

    auto container = MContainerDecorator::Create();
    ASSERT_TRUE(container->setByPath("Constraint.Required", MBoolean::Create(true)));
    ASSERT_TRUE(container->getConstraint());
    EXPECT_EQ(container->getConstraint()->getType(), MContainerConstraintDecorator::Class());
    ASSERT_TRUE(container->setByPath("UI.Widget", MString::Create("WTree")));
    // Making a group on demand picks the class the container declares and not the plain
    // MUIDecorator.
    EXPECT_EQ(container->getUI()->getType(), MContainerUIDecorator::Class());
    const MObjectDecorator& containerAsBase = *container;
    EXPECT_FALSE(containerAsBase.getConstraint());
    EXPECT_FALSE(containerAsBase.getUI());
}

// Copies are shallow at every level: a copied decorator shares its groups, and a copied group
// shares its attribute objects.
TEST(DecoratorCopies, ShareTheirValuesWithTheSource)
{
    auto source = MObjectDecorator::Create();
    ASSERT_TRUE(source->setByPath("Info.Label", MString::Create("Old")));
    auto copy = MObjectDecorator::Create(*source);
    EXPECT_EQ(copy->getInfo(), source->getInfo());
    // Changes the shared string in place, so the copy reads "New" as well. Setting a new group on
    // the copy, as done below, affects the copy alone.
    source->getInfo()->getLabel()->setValue("New");
    EXPECT_EQ(std::static_pointer_cast<MString>(copy->getByPath("Info.Label"))->getValue(), "New");

    // Replacing a group in one leaves the other alone.
    auto fresh = MInfoDecorator::Create();
    copy->setInfo(fresh);
    EXPECT_EQ(copy->getInfo(), fresh);
    EXPECT_NE(source->getInfo(), fresh);

    auto info = MInfoDecorator::Create();
    auto label = MString::Create("Shared");
    info->setLabel(label);
    EXPECT_EQ(MInfoDecorator::Create(*info)->getLabel(), label);
}

// The two ways of copying a container decorator differ, and code that picks the wrong one either
// shares its items by accident or loses them.
TEST(DecoratorCopies, ContainerCopiesShareGroupsAndOnlyTheCopyConstructorSharesItems)
{
    auto source = MContainerDecorator::Create();
    ASSERT_TRUE(source->setByPath("Info.Label", MString::Create("Folder")));
    ASSERT_TRUE(source->setItemDecorator("Children", MItemDecorator::Create()));

    // The copy constructor takes over the collection pointer, so an item decorator stored through
    // either object would appear in both.
    MContainerDecorator constructed(*source);
    EXPECT_EQ(constructed.getItemDecorators(), source->getItemDecorators());
    EXPECT_TRUE(constructed.hasItemDecorator("Children"));

    // `Create` shares the groups but provides a new, empty collection: the count is 0 here and
    // stays 1 in the source.
    auto created = MContainerDecorator::Create(*source);
    EXPECT_EQ(created->getInfo(), source->getInfo());
    EXPECT_NE(created->getItemDecorators(), source->getItemDecorators());
    EXPECT_EQ(created->getItemDecoratorCount(), 0u);
    EXPECT_EQ(source->getItemDecoratorCount(), 1u);
}

// Storing under a known key replaces the value but keeps its place. After Name, Items, Name the
// keys read Name, Items and the values are `second`, `other`.
TEST(ContainerDecorator, KeepsOneItemDecoratorPerKeyInFirstStoredOrder)
{
    auto decorator = MContainerDecorator::Create();
    auto first = MItemDecorator::Create();
    auto second = MItemDecorator::Create();
    auto other = MItemDecorator::Create();
    EXPECT_TRUE(decorator->setItemDecorator("Name", first));
    EXPECT_TRUE(decorator->setItemDecorator(MString::Create("Items"), other));
    EXPECT_TRUE(decorator->setItemDecorator("Name", second));
    EXPECT_EQ(decorator->getItemDecoratorCount(), 2u);
    auto keys = decorator->getItemDecoratorKeys();
    ASSERT_EQ(keys.size(), 2u);
    EXPECT_EQ(keys[0]->getValue(), "Name");
    EXPECT_EQ(keys[1]->getValue(), "Items");
    EXPECT_EQ(decorator->getItemDecoratorValues(), (std::vector<MItemDecorator::Shared>{second, other}));
    EXPECT_EQ(decorator->getItemDecorator("Name"), second);
    // The owner is the collection, not the container decorator itself, which is one step further
    // up.
    EXPECT_EQ(second->getOwner(), decorator->getItemDecorators());

    // The key objects handed out are copies: changing one re-keys nothing.
    keys[0]->setValue("Renamed");
    EXPECT_TRUE(decorator->hasItemDecorator("Name"));

    // Removing an absent key reports false and changes nothing, so the result tells whether an
    // entry was there.
    EXPECT_FALSE(decorator->removeItemDecorator("Absent"));
    EXPECT_EQ(decorator->getItemDecoratorCount(), 2u);
    EXPECT_TRUE(decorator->removeItemDecorator("Name"));
    EXPECT_FALSE(decorator->hasItemDecorator("Name"));
    EXPECT_FALSE(decorator->getItemDecorator("Name"));
    // A key may be passed as plain text or as an MString; both forms reach the same entry.
    EXPECT_TRUE(decorator->removeItemDecorator(MString::Create("Items")));
    EXPECT_EQ(decorator->getItemDecoratorCount(), 0u);
    EXPECT_TRUE(decorator->acceptsItemDecorator(MItemDecorator::Create()));
}

// The collection can be taken away, and no call makes a new one. Writes and removals then report
// false, lookups return null, counts are 0 and the value list is empty.
TEST(ContainerDecorator, WithoutItsCollectionFindsAndStoresNothing)
{
    auto decorator = MContainerDecorator::Create();
    decorator->setItemDecorators(nullptr);
    EXPECT_FALSE(decorator->setItemDecorator("Name", MItemDecorator::Create()));
    EXPECT_FALSE(decorator->getItemDecorator("Name"));
    EXPECT_FALSE(decorator->hasItemDecorator("Name"));
    EXPECT_FALSE(decorator->removeItemDecorator("Name"));
    EXPECT_EQ(decorator->getItemDecoratorCount(), 0u);
    EXPECT_TRUE(decorator->getItemDecoratorValues().empty());
    // An item decorator of the right class is refused here as well, because acceptance also needs
    // a collection to put it in.
    EXPECT_FALSE(decorator->acceptsItemDecorator(MItemDecorator::Create()));
}

// Has the signature that `setPointer` takes: the object by pointer, then one argument. The test
// only compares its address and does not call it.
MObject::Shared echo(MObject* const&, const MObject::Shared& argument)
{
    return argument;
}

// The pointer is no object value like the name, so it needs a check of its own that `Create` from
// a source takes it along.
TEST(MethodDefinition, CarriesItsPointerIntoCopies)
{
    auto method = MMethod::Create();
    // A new method has no function yet, so a caller has to expect null here.
    EXPECT_EQ(method->getPointer(), nullptr);
    EXPECT_EQ(method->getType()->getNameValue(), "MMethod");
    EXPECT_EQ(method->getType()->getAncestor()->getNameValue(), "MReflector");
    method->setNameValue("echo");
    method->setPointer(&echo);
    auto copy = MMethod::Create(*method);
    EXPECT_EQ(copy->getPointer(), &echo);
    EXPECT_EQ(copy->getNameValue(), "echo");
    EXPECT_TRUE(copy->getUUID());

    auto methods = MMethodCollection::Create();
    EXPECT_TRUE(methods->setItem("echo", copy));
    EXPECT_EQ(methods->getItem("echo"), copy);
    // `set` takes any object and checks its class at run time, so a string is turned away with
    // false; `setItem` above stores a method under its name.
    EXPECT_FALSE(methods->set("other", MString::Create("not a method")));
}

} // namespace
