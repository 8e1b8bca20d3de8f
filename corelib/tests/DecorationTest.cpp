/*
 * Exercises attributes that are attached to objects, types and fields under keys such as
 * "Info.Label", and the lists of associated types that a type keeps. An object's own decorator
 * answers first, then its type, then the type's ancestors; field properties add the field
 * definition as a further source. Decorators appear on demand, so even a read changes an object.
 * The tests write to type objects that are shared across the process, so a value set on a type in
 * one test can still be there in the next. Tests that expect an absent attribute therefore use an
 * attribute that is not set on those types.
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
#include <vector>

using namespace NReflection;
using ReflectionProbes::decoratorOf;
using ReflectionProbes::DecoratorSlot;
using ReflectionProbes::stringText;

namespace {

// The list is expanded both in the class body and in ZAVREK_DEFINE_CLASS below, so a field added
// here reaches both places.
#define DecorationTestBase_FIELDS(F, C) F(C, SCALAR, Title, MString)

// Supplies the field Title, to which the field property tests attach their values.
class DecorationTestBase : public MCompound
{
    ZAVREK_CLASS(DecorationTestBase, MCompound, DecorationTestBase_FIELDS)
};

// Adds no fields, so whatever it answers about Title comes from its parent.
class DecorationTestDerived : public DecorationTestBase
{
    ZAVREK_CLASS(DecorationTestDerived, DecorationTestBase, ZAVREK_NO_FIELDS)
};

// The parent is given as text here and as a class in the class body; the two have to be changed
// together.
ZAVREK_DEFINE_CLASS(DecorationTestBase, "MCompound", DecorationTestBase_FIELDS)
ZAVREK_DEFINE_CLASS(DecorationTestDerived, "DecorationTestBase", ZAVREK_NO_FIELDS)

// Reading an attribute gives an object without decorator an empty one, as writing does; no group
// decorator is made by reading, and the answer stays empty.
TEST(ObjectDecorations, ReadingCreatesAnEmptyDecorator)
{
    auto object = MString::Create("plain");
    EXPECT_FALSE(object->hasDecorator());
    // `getDecoration` asks the object alone. The call returns null, yet its side effect is what
    // the next lines check.
    EXPECT_FALSE(object->getDecoration("Info.Label"));
    EXPECT_TRUE(object->hasDecorator());
    ASSERT_TRUE(decoratorOf(object));
    EXPECT_EQ(decoratorOf(object)->getType(), MObjectDecorator::Class());
    // The decorator is there but its Info group is not: reading stops at the missing group and
    // does not fill it in.
    EXPECT_FALSE(std::dynamic_pointer_cast<MObjectDecorator>(decoratorOf(object))->getInfo());

    auto found = MString::Create("found");
    // `findDecoration` goes on to the type, and it too leaves an empty decorator on the object.
    EXPECT_FALSE(found->findDecoration("Info.Label"));
    EXPECT_TRUE(found->hasDecorator());

    auto compound = DecorationTestBase::Create();
    EXPECT_FALSE(compound->getDecoration("UI.Widget"));
    ASSERT_TRUE(compound->hasDecorator());
    // A compound receives the container kind, which can also hold decorators for its items; the
    // string above received the plain kind.
    EXPECT_EQ(decoratorOf(compound)->getType(), MContainerDecorator::Class());

    // A property read of a container leaves it an empty container decorator and no item decorator.
    auto vector = MObjectVector::Create();
    // The same rule one level down: asking for a property of item "0" creates the container's
    // decorator but no entry for the item.
    EXPECT_FALSE(vector->getItemProperty("0", "Info.Label"));
    ASSERT_TRUE(vector->hasDecorator());
    EXPECT_FALSE(vector->getContainerDecorator()->getItemDecorator("0"));

    // The decorator made by the first read is the one every later read and write uses.
    auto first = decoratorOf(object);
    // A write that replaced the decorator would strand pointers taken earlier, so the pointer
    // saved in `first` has to stay the current one.
    ASSERT_TRUE(object->setDecoration("Info.Label", MString::Create("label")));
    EXPECT_EQ(decoratorOf(object), first);
    EXPECT_EQ(MString::Cast(object->getDecoration("Info.Label"))->getValue(), "label");
}

TEST(ObjectDecorations, CreatedDecoratorsFitTheKindOfObject)
{
    auto scalar = MString::Create("s");
    // `getDecorator` creates the decorator when the slot is empty. `decoratorOf` shows the slot as
    // it is, which is why it can report null in the tests below.
    ASSERT_TRUE(scalar->getDecorator());
    EXPECT_EQ(scalar->getDecorator()->getType(), MObjectDecorator::Class());
    EXPECT_EQ(decoratorOf(scalar), scalar->getDecorator());

    auto vector = MObjectVector::Create();
    // The call goes through a base pointer, so the kind of decorator has to follow from the object
    // and not from the static type of the pointer.
    MObject::Shared asObject = vector;
    ASSERT_TRUE(asObject->getDecorator());
    EXPECT_EQ(asObject->getDecorator()->getType(), MContainerDecorator::Class());
    EXPECT_EQ(vector->getContainerDecorator(), asObject->getDecorator());

    // Every type carries a container decorator from its creation on.
    auto typeDecorator = decoratorOf(DecorationTestBase::Class());
    ASSERT_TRUE(typeDecorator);
    EXPECT_EQ(typeDecorator->getType(), MContainerDecorator::Class());
    EXPECT_EQ(DecorationTestBase::Class()->getTypeDecorator(), typeDecorator);

    // A decorator that is no container decorator holds no item decorators.
    auto other = MObjectVector::Create();
    // A plain decorator put in by hand is respected: the container neither swaps it for the
    // fitting kind nor stores the item property, and `setItemProperty` reports false.
    other->setDecorator(MObjectDecorator::Create());
    EXPECT_FALSE(other->getContainerDecorator());
    EXPECT_FALSE(other->setItemProperty("0", "Info.Label", MString::Create("x")));
}

// Walks one attribute through its three states: absent on the object so that the type answers, set
// on the object, and cleared again.
TEST(ObjectDecorations, OwnAttributesComeBeforeTheType)
{
    // The label is set on the parent type, so the object of the derived class reaches it only
    // through its type and that type's ancestor.
    ASSERT_TRUE(DecorationTestBase::Class()->setDecoration("Info.Label", MString::Create("Base label")));
    auto derived = DecorationTestDerived::Create();
    EXPECT_FALSE(derived->getDecoration("Info.Label"));
    EXPECT_EQ(stringText(derived->findDecoration("Info.Label")), "Base label");

    auto own = MString::Create("Own label");
    EXPECT_TRUE(derived->setDecoration("Info.Label", own));
    // Pointer equality shows that the very object passed in is stored and handed back.
    EXPECT_EQ(derived->getDecoration("Info.Label"), own);
    EXPECT_EQ(derived->findDecoration("Info.Label"), own);

    // Null makes the own attribute absent again, and the type answers.
    EXPECT_TRUE(derived->setDecoration("Info.Label", nullptr));
    EXPECT_EQ(stringText(derived->findDecoration("Info.Label")), "Base label");

    // Removing the decorator removes every own attribute; a write makes a new, empty one.
    ASSERT_TRUE(derived->setDecoration("UI.Widget", MString::Create("WPanel")));
    derived->setDecorator(nullptr);
    EXPECT_FALSE(decoratorOf(derived));
    // This read already puts a new empty decorator in place, so the write below finds one; neither
    // brings back "WPanel".
    EXPECT_FALSE(derived->getDecoration("UI.Widget"));
    EXPECT_TRUE(derived->setDecoration("Info.Description", MString::Create("d")));
    EXPECT_FALSE(derived->getDecoration("UI.Widget"));
}

// The first half shows that copies share the decorator, so a later attribute write through the
// copy would show in the source as well. The second half drives the slot's setter, which takes a
// plain object pointer and checks the class at run time.
TEST(ObjectDecorations, CopiesShareTheDecoratorAndTheSlotRefusesOtherObjects)
{
    auto source = DecorationTestBase::Create();
    ASSERT_TRUE(source->setDecoration("Info.Label", MString::Create("Shared")));
    auto copy = DecorationTestBase::Create(*source);
    EXPECT_EQ(decoratorOf(copy), decoratorOf(source));

    auto object = MString::Create("x");
    MObject* raw = object.get();
    // The refused value leaves the slot empty; no default decorator is made in its place.
    EXPECT_FALSE(DecoratorSlot::private_setDecorator(raw, MString::Create("not a decorator")));
    EXPECT_FALSE(decoratorOf(object));
    auto decorator = MObjectDecorator::Create();
    EXPECT_TRUE(DecoratorSlot::private_setDecorator(raw, decorator));
    EXPECT_EQ(decoratorOf(object), decorator);
    // Null is a valid value for the slot and clears it.
    EXPECT_TRUE(DecoratorSlot::private_setDecorator(raw, nullptr));
    EXPECT_FALSE(decoratorOf(object));
}

// For a type, `getDecoration` already includes the ancestors, whereas for an ordinary object it
// stops at the object.
TEST(TypeDecorations, InheritFromTheNearestAncestorThatHasTheAttribute)
{
    auto base = DecorationTestBase::Class();
    auto derived = DecorationTestDerived::Class();
    ASSERT_TRUE(base->setDecoration("UI.Icon", MString::Create("/icons/base.png")));
    EXPECT_EQ(stringText(derived->getDecoration("UI.Icon")), "/icons/base.png");
    EXPECT_EQ(stringText(derived->findDecoration("UI.Icon")), "/icons/base.png");

    // The override changes the derived type's answer only; inheritance runs downward, so the base
    // keeps its icon.
    ASSERT_TRUE(derived->setDecoration("UI.Icon", MString::Create("/icons/derived.png")));
    EXPECT_EQ(stringText(derived->getDecoration("UI.Icon")), "/icons/derived.png");
    EXPECT_EQ(stringText(base->getDecoration("UI.Icon")), "/icons/base.png");

    // Keys under Custom may have any name, so null here means that no type up to the root has a
    // value.
    EXPECT_FALSE(MObject::Class()->getDecoration("Custom.DecorationTestNeverSet"));
    // Icon takes an MString, so a boolean is refused; the next line is refused because the UI
    // group has no attribute named Editor.
    EXPECT_FALSE(base->setDecoration("UI.Icon", MBoolean::Create(true)));
    EXPECT_FALSE(base->setDecoration("UI.Editor", MString::Create("x")));
}

// Shows the order in which a field property is looked up: the override on the asked type, then the
// attribute on the field definition itself, then an override on an ancestor.
TEST(TypeDecorations, FieldPropertiesOverrideDownwardUnlessTheFieldDeclaresThem)
{
    auto base = DecorationTestBase::Class();
    auto derived = DecorationTestDerived::Class();
    auto overridden = MString::Create("override on base");
    ASSERT_TRUE(base->setFieldProperty("Title", "Info.Label", overridden));
    EXPECT_EQ(base->getFieldProperty("Title", "Info.Label"), overridden);
    // Neither the derived type nor the field has a label of its own, so the lookup arrives at the
    // base's override.
    EXPECT_EQ(derived->getFieldProperty("Title", "Info.Label"), overridden);

    // The field definition's own attribute beats an ancestor's override, not the type's own.
    auto declared = MString::Create("declared");
    // This writes to the field definition, the middle source, while `setFieldProperty` writes to
    // the type.
    ASSERT_TRUE(base->getFieldDef("Title")->setDecoration("Info.Description", declared));
    ASSERT_TRUE(base->setFieldProperty("Title", "Info.Description", MString::Create("override on base")));
    EXPECT_EQ(stringText(base->getFieldProperty("Title", "Info.Description")), "override on base");
    EXPECT_EQ(derived->getFieldProperty("Title", "Info.Description"), declared);
    // Before this call the derived type answers "declared", because the field's attribute stands
    // ahead of the base's override; afterwards its own override wins.
    ASSERT_TRUE(
        derived->setFieldProperty("Title", "Info.Description", MString::Create("override on derived")));
    EXPECT_EQ(stringText(derived->getFieldProperty("Title", "Info.Description")), "override on derived");

    EXPECT_FALSE(derived->getFieldProperty("Title", "UI.Hidden"));
    // An unknown field name gives null like an absent property, so the result does not tell the
    // two apart.
    EXPECT_FALSE(derived->getFieldProperty("NoSuchField", "Info.Label"));
    // The override lives on the type only; the field definition is unchanged.
    EXPECT_FALSE(base->getFieldDef("Title")->getDecoration("Info.Label"));
}

// Type hierarchies for the association cases, made once and filed under names no class uses.
struct AssociationTypes
{
    // AssocTestWidget has the children Widget1 and Widget2, AssocTestModel has ModelChild and
    // ModelSibling, and AssocTestExtra stands apart. ModelSibling gets no associates of its own,
    // so its answers show the recursion.
    MType::Shared widget, widget1, widget2, model, modelChild, modelSibling, extra;
    AssociationTypes()
    {
        widget = MObjectFactory::createClass("AssocTestWidget", "", nullptr);
        widget1 = MObjectFactory::createClass("AssocTestWidget1", "AssocTestWidget", nullptr);
        widget2 = MObjectFactory::createClass("AssocTestWidget2", "AssocTestWidget", nullptr);
        model = MObjectFactory::createClass("AssocTestModel", "", nullptr);
        modelChild = MObjectFactory::createClass("AssocTestModelChild", "AssocTestModel", nullptr);
        modelSibling = MObjectFactory::createClass("AssocTestModelSibling", "AssocTestModel", nullptr);
        extra = MObjectFactory::createClass("AssocTestExtra", "", nullptr);
        // The order of these four calls is part of the expectations: model lists widget1 then
        // extra, modelChild lists extra then widget2.
        model->addAssociate(widget1);
        model->addAssociate(extra);
        modelChild->addAssociate(extra);
        modelChild->addAssociate(widget2);
    }
};

// The static local is built at the first call and reused, so the class names are filed once
// however many tests ask for it. Tests should only read these types.
const AssociationTypes& associationTypes()
{
    static AssociationTypes types;
    return types;
}

// Keeps the order of the vector, which the expectations compare; the vector must not be null.
std::vector<std::string> names(const std::shared_ptr<MTypeVector>& types)
{
    std::vector<std::string> out;
    for (const auto& type : types->getItems())
        out.push_back(type->getNameValue());
    return out;
}

TEST(TypeAssociations, LookUpTheNearestAssociateOfAKind)
{
    const auto& t = associationTypes();
    // In modelChild's own list extra is no widget, so widget2 is the first match, and the parent's
    // widget1 is not reached.
    EXPECT_EQ(t.modelChild->getAssociateOfTypeRec(t.widget), t.widget2);
    EXPECT_EQ(t.modelSibling->getAssociateOfTypeRec(t.widget), t.widget1);
    EXPECT_EQ(t.modelSibling->getAssociateOfTypeRec("AssocTestWidget"), t.widget1);
    EXPECT_EQ(t.modelSibling->getAssociateOfTypeRec(MString::Create("AssocTestWidget")), t.widget1);
    // Without the recursion only the type's own, here empty, list counts.
    EXPECT_FALSE(t.modelSibling->getAssociateOfType(t.widget));
    EXPECT_EQ(t.model->getAssociateOfType(t.widget1), t.widget1);
    // The match runs from associate to kind: widget1 is a widget but not a widget2, and a sibling
    // does not count.
    EXPECT_FALSE(t.model->getAssociateOfType(t.widget2));

    // An unknown name acts as an empty type, which every associate matches.
    EXPECT_EQ(t.modelChild->getAssociateOfType("AssocTestNoSuchType"), t.extra);

    // `getAssociateRec` looks for one particular associate and not for a kind. Sibling finds what
    // model lists, but not widget2, which only modelChild lists.
    EXPECT_EQ(t.modelSibling->getAssociateRec(t.extra), t.extra);
    EXPECT_EQ(t.modelSibling->getAssociateRec("AssocTestWidget1"), t.widget1);
    EXPECT_FALSE(t.modelSibling->getAssociateRec(t.widget2));
    EXPECT_FALSE(t.modelSibling->getAssociateRec(MType::Shared()));

    EXPECT_EQ(names(t.modelChild->getAssociatesOfType(t.widget)),
              (std::vector<std::string>{"AssocTestWidget2"}));
    // Root first, each associate once at the level that lists it first.
    EXPECT_EQ(names(t.modelChild->getAssociatesOfTypeRec(MType::Shared())),
              (std::vector<std::string>{"AssocTestWidget1", "AssocTestExtra", "AssocTestWidget2"}));
    // The unfiltered walk above takes widget1 and extra from model, skips extra at modelChild and
    // adds widget2; the kind filter then removes extra. Such lists start at the root, while the
    // single lookups above start at the asked type.
    EXPECT_EQ(names(t.modelChild->getAssociatesOfTypeRec("AssocTestWidget")),
              (std::vector<std::string>{"AssocTestWidget1", "AssocTestWidget2"}));
}

TEST(TypeAssociations, AreKeptByNameInInsertionOrder)
{
    // This test changes its types' lists, so it makes its own and leaves the shared hierarchies
    // untouched.
    auto first = MObjectFactory::createClass("AssocTestFirst", "", nullptr);
    auto second = MObjectFactory::createClass("AssocTestSecond", "", nullptr);
    auto third = MObjectFactory::createClass("AssocTestThird", "", nullptr);
    ASSERT_TRUE(first->addAssociate(third));
    // One call files both directions: second under first, and first under second.
    ASSERT_TRUE(first->addBidirectionalAssociate("AssocTestSecond"));

    auto keys = [](const MType::Shared& type) {
        std::vector<std::string> out;
        for (const auto& key : type->getAssociateKeys())
            out.push_back(key->getValue());
        return out;
    };
    EXPECT_EQ(keys(first), (std::vector<std::string>{"AssocTestThird", "AssocTestSecond"}));
    EXPECT_EQ(keys(second), (std::vector<std::string>{"AssocTestFirst"}));
    EXPECT_EQ(second->getAssociate("AssocTestFirst"), first);
    EXPECT_EQ(first->getAssociateValues(), (std::vector<MType::Shared>{third, second}));
    EXPECT_EQ(first->getAssociateCount(), 2u);

    // The same name again replaces the entry where it stands.
    ASSERT_TRUE(first->setAssociate("AssocTestThird", second));
    EXPECT_EQ(keys(first), (std::vector<std::string>{"AssocTestThird", "AssocTestSecond"}));
    EXPECT_EQ(first->getAssociate("AssocTestThird"), second);

    // None of these arguments leads to a type, so each call returns false and the count stays at
    // 2.
    EXPECT_FALSE(first->addAssociate(std::string()));
    EXPECT_FALSE(first->addAssociate("AssocTestNoSuchType"));
    EXPECT_FALSE(first->addAssociate(MType::Shared()));
    EXPECT_FALSE(first->addBidirectionalAssociate("AssocTestNoSuchType"));
    EXPECT_EQ(first->getAssociateCount(), 2u);
    EXPECT_FALSE(first->removeAssociate("AssocTestNoSuchType"));
    EXPECT_TRUE(first->removeAssociate("AssocTestThird"));
    EXPECT_FALSE(first->hasAssociate("AssocTestThird"));
    EXPECT_TRUE(first->hasAssociate("AssocTestSecond"));
    // Acceptance does not depend on what is listed: `third` is in no entry at this point.
    EXPECT_TRUE(first->acceptsAssociate(third));
}

} // namespace
