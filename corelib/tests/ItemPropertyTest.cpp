/*
 * These tests pin down how a property is kept for one item of a container or one field of a
 * compound, addressed by the item's name and a path such as "Info.Label". A write goes through the
 * object's container decorator to an item decorator, which holds groups such as Info, UI and
 * Constraint. The find calls look further than the get calls: past the item to the type and then
 * to the value itself. Decorations put on a type object or on a field definition reach other
 * instances too, so the tests that write there affect more than their own node.
 */
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MContainerDecorator.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"
#include "Reflection/MTypeCollection.h"
#include "ReflectionProbes.h"

#include <gtest/gtest.h>

#include <string>

using namespace NReflection;
using ReflectionProbes::stringText;

namespace {

// Both class macros below take this list, so a field is added in one place. The tests spell the
// field names as strings, "Children" and "Title", and a rename here has to be repeated there.
#define ItemPropertyTestNode_FIELDS(F, C)                                                                    \
    F(C, OBJECT, Children, MObjectVector)                                                                    \
    F(C, SCALAR, Title, MString)

class ItemPropertyTestNode : public MCompound
{
    ZAVREK_CLASS(ItemPropertyTestNode, MCompound, ItemPropertyTestNode_FIELDS)
};

ZAVREK_DEFINE_CLASS(ItemPropertyTestNode, "MCompound", ItemPropertyTestNode_FIELDS)

std::shared_ptr<MContainerDecorator> containerDecoratorOf(const MObject::Shared& object)
{
    // The cast gives null both when there is no decorator and when it is of another class, so one
    // ASSERT_TRUE on the result covers both cases.
    return std::dynamic_pointer_cast<MContainerDecorator>(ReflectionProbes::decoratorOf(object));
}

TEST(ItemProperties, ReadingMakesTheContainerDecoratorAndTheFirstWriteTheItemDecorator)
{
    auto items = MStringObjectCollection::Create();
    EXPECT_FALSE(items->getItemProperty("photo", "UI.Hidden"));
    EXPECT_FALSE(items->findItemProperty("photo", "UI.Hidden"));
    // The reads above found nothing, yet the container has its decorator by now. What a read must
    // not make is an entry for "photo".
    ASSERT_TRUE(containerDecoratorOf(items));
    EXPECT_FALSE(containerDecoratorOf(items)->hasItemDecorator("photo"));

    auto hidden = MBoolean::Create(true);
    EXPECT_TRUE(items->setItemProperty("photo", "UI.Hidden", hidden));
    auto decorator = containerDecoratorOf(items);
    ASSERT_TRUE(decorator);
    auto item = decorator->getItemDecorator("photo");
    ASSERT_TRUE(item);
    // Shared pointers compare by address, so this asks for the very object that was stored, not an
    // equal one.
    EXPECT_EQ(items->getItemProperty("photo", "UI.Hidden"), hidden);
    EXPECT_TRUE(items->setItemProperty("photo", "Info.Label", MString::Create("Photo")));
    // A second property in another group (Info after UI) must reuse the item decorator made by the
    // first write, which keeps the count at 1.
    EXPECT_EQ(decorator->getItemDecorator("photo"), item);
    EXPECT_EQ(decorator->getItemDecoratorCount(), 1u);

    // Reading another item's property creates no item decorator for it.
    EXPECT_FALSE(items->getItemProperty("other", "UI.Hidden"));
    EXPECT_FALSE(decorator->hasItemDecorator("other"));
}

TEST(ItemProperties, AFieldPropertyOfACompoundLandsInOneItemDecorator)
{
    auto node = ItemPropertyTestNode::Create();
    // The path names a group that does not exist yet. The write has to make it, and the checks
    // below want the item's constraint class, not the container's.
    ASSERT_TRUE(node->setItemProperty("Children", "Constraint.Required", MBoolean::Create(true)));
    auto decorator = containerDecoratorOf(node);
    ASSERT_TRUE(decorator);
    EXPECT_EQ(decorator->getItemDecoratorCount(), 1u);
    auto item = decorator->getItemDecorator("Children");
    ASSERT_TRUE(item);
    ASSERT_TRUE(item->getConstraint());
    EXPECT_EQ(item->getConstraint()->getType(), MItemConstraintDecorator::Class());
    EXPECT_TRUE(item->getConstraint()->getRequired()->getValue());
    // Asked through the base class, the same object has no constraint: the item's constraint is
    // separate from what the base accessor reads.
    EXPECT_FALSE(static_cast<const MObjectDecorator&>(*item).getConstraint());
    // Groups come one at a time, as they are written, so the three untouched ones are still null.
    EXPECT_FALSE(item->getInfo());
    EXPECT_FALSE(item->getUI());
    EXPECT_FALSE(item->getCustom());

    // The item and field forms of a compound are one.
    auto label = MString::Create("Children");
    // Each form is read back through the other one: written as a field and read as an item, then
    // the reverse.
    ASSERT_TRUE(node->setFieldProperty("Children", "Info.Label", label));
    EXPECT_EQ(node->getItemProperty("Children", "Info.Label"), label);
    auto widget = MString::Create("WList");
    ASSERT_TRUE(node->setItemProperty("Children", "UI.Widget", widget));
    EXPECT_EQ(node->getFieldProperty("Children", "UI.Widget"), widget);
    EXPECT_EQ(decorator->getItemDecoratorCount(), 1u);
}

TEST(ItemProperties, RefuseGroupsOfAnotherClass)
{
    auto node = ItemPropertyTestNode::Create();
    // A whole group can be set by its bare name, but just with the item's own class: MUIDecorator
    // is refused here, MItemUIDecorator is accepted further down.
    EXPECT_FALSE(node->setItemProperty("Title", "UI", MUIDecorator::Create()));
    EXPECT_FALSE(node->setItemProperty("Title", "Constraint", MContainerConstraintDecorator::Create()));
    EXPECT_FALSE(node->setItemProperty("Title", "Info.Label", MBoolean::Create(true)));
    // A refused write must leave nothing behind. These reads have to come before the accepted UI
    // group below, which would give "UI" a value.
    EXPECT_FALSE(node->getItemProperty("Title", "UI"));
    EXPECT_FALSE(node->getItemProperty("Title", "Constraint"));
    EXPECT_FALSE(node->getItemProperty("Title", "Info.Label"));
    EXPECT_TRUE(node->setItemProperty("Title", "UI", MItemUIDecorator::Create()));
    EXPECT_FALSE(node->setItemProperty("Title", "NoGroup.Label", MString::Create("x")));
}

TEST(ItemProperties, FindPrefersTheItemThenTheTypeThenTheValue)
{
    // The sources are filled from the weakest to the strongest, so each new text must take over
    // from the one before: value, then type, then item. Filled the other way round, the item's
    // text would hide the rest.
    auto type = ItemPropertyTestNode::Class();
    auto node = ItemPropertyTestNode::Create();
    auto children = MObjectVector::Create();
    node->setChildren(children);

    EXPECT_FALSE(node->findItemProperty("Children", "Info.Description"));

    // The value's own decoration, then its type's.
    ASSERT_TRUE(children->setDecoration("Info.Description", MString::Create("from the value")));
    EXPECT_EQ(stringText(node->findFieldProperty("Children", "Info.Description")), "from the value");

    ASSERT_TRUE(type->setFieldProperty("Children", "Info.Description", MString::Create("from the type")));
    EXPECT_EQ(stringText(node->findItemProperty("Children", "Info.Description")), "from the type");

    ASSERT_TRUE(node->setFieldProperty("Children", "Info.Description", MString::Create("from the item")));
    EXPECT_EQ(stringText(node->findFieldProperty("Children", "Info.Description")), "from the item");

    // The field definition's own attribute answers through the type.
    ASSERT_TRUE(type->getFieldDef("Title")->setDecoration("Info.Label", MString::Create("declared")));
    // A new node carries no decoration of its own, so "declared" can come just from the definition
    // held by the type.
    EXPECT_EQ(stringText(ItemPropertyTestNode::Create()->findFieldProperty("Title", "Info.Label")),
              "declared");
}

TEST(ItemProperties, AContainerFindsItsItemsOwnDecorations)
{
    auto items = MStringObjectCollection::Create();
    auto photo = MString::Create("photo.jpg");
    items->setItem("photo", photo);
    ASSERT_TRUE(photo->setDecoration("UI.Icon", MString::Create("/icons/photo.png")));
    EXPECT_EQ(stringText(items->findItemProperty("photo", "UI.Icon")), "/icons/photo.png");
    // The container's entry for "photo" now wins over the icon set on the string itself.
    ASSERT_TRUE(items->setItemProperty("photo", "UI.Icon", MString::Create("/icons/override.png")));
    EXPECT_EQ(stringText(items->findItemProperty("photo", "UI.Icon")), "/icons/override.png");
    EXPECT_FALSE(items->findItemProperty("absent", "UI.Icon"));
}

TEST(ItemProperties, ATypeObjectSkipsTheStepThroughItsOwnType)
{
    // Declared on the type of all types, for a key nothing else uses.
    auto typeOfTypes = MType::Class();
    ASSERT_TRUE(
        typeOfTypes->setFieldProperty("Name", "Custom.ItemPropertyTestProbe", MString::Create("probe")));
    // The object asked here is itself a type, and its own type is MType::Class(), where the probe
    // was just declared. The lookup must not go there, so it finds nothing.
    EXPECT_FALSE(ItemPropertyTestNode::Class()->findFieldProperty("Name", "Custom.ItemPropertyTestProbe"));
    // A plain compound does take its type's step.
    auto entity = MEntity::Create();
    ASSERT_TRUE(MEntity::Class()->setFieldProperty("Name", "Custom.ItemPropertyTestProbe",
                                                   MString::Create("entity")));
    // The same key does answer for an entity, which shows that the null above comes from the
    // skipped step and not from the path.
    EXPECT_EQ(stringText(entity->findFieldProperty("Name", "Custom.ItemPropertyTestProbe")), "entity");
}

TEST(FieldDefinitions, CarryAnEmptyItemDecoratorFromTheStart)
{
    auto field = MField::Create("Opacity", "MString", nullptr, nullptr);
    auto decorator = field->getItemDecorator();
    ASSERT_TRUE(decorator);
    EXPECT_EQ(decorator->getType(), MItemDecorator::Class());
    for (const char* group : {"Info", "UI", "Constraint", "Custom"})
        EXPECT_FALSE(decorator->getField(group)) << group;

    // Decorations written on the field are stored in that decorator.
    auto label = MString::Create("Opacity");
    ASSERT_TRUE(field->setDecoration("Info.Label", label));
    // The decorator was fetched before the write, so finding the label in it proves that the write
    // filled that object and did not replace it.
    EXPECT_EQ(decorator->getByPath("Info.Label"), label);
    ASSERT_TRUE(field->setDecoration("UI.NoSlider", MBoolean::Create(true)));
    EXPECT_EQ(decorator->getUI()->getType(), MItemUIDecorator::Class());

    // Fields declared through the class macros have the decorator as well, not just those made by
    // MField::Create.
    EXPECT_TRUE(ItemPropertyTestNode::Class()->getFieldDef("Children")->getItemDecorator());
}

} // namespace
