/*
 * Checks how validators turn constraints on an object, on the items of a container or on the
 * fields of a type into yes or no answers about reading, changing, adding and removing. Tests set
 * constraints as decorations and item or field properties, or through setContainerConstraint, and
 * then ask a validator bound to the target. Constraints are read at the time of the question, so
 * one validator follows later changes of its target. The small classes defined here give the tests
 * a type, a descendant of it and a validator type for the factory to find.
 */
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MContainerDecorator.h"
#include "Reflection/MContainerValidator.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"
#include "Reflection/MTypeCollection.h"
#include "ReflectionProbes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace NReflection;

namespace {

class ValidatorTestItem : public MCompound
{
    ZAVREK_CLASS(ValidatorTestItem, MCompound, ZAVREK_NO_FIELDS)
};

// Differs from its base in type alone, which is enough to tell an exact type match from an
// inherited one.
class ValidatorTestSubItem : public ValidatorTestItem
{
    ZAVREK_CLASS(ValidatorTestSubItem, ValidatorTestItem, ZAVREK_NO_FIELDS)
};

// A validator class of its own, bound to ValidatorTestItem.
class ValidatorTestValidator : public MValidator
{
    ZAVREK_CLASS(ValidatorTestValidator, MValidator, ZAVREK_NO_FIELDS)
};

// The last of these definitions associates the validator type with ValidatorTestItem in both
// directions. The factory test at the end relies on that link.
ZAVREK_DEFINE_CLASS(ValidatorTestItem, "MCompound", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(ValidatorTestSubItem, "ValidatorTestItem", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(ValidatorTestValidator, "MValidator", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(ValidatorTestItem::Class());)

bool hasDecoratorSlot(const MObject::Shared& object)
{
    return ReflectionProbes::decoratorOf(object) != nullptr;
}

// Sets the list or size attribute of a container through its scalar slot, with a text scalar of the
// same text form: the list and size classes are not needed to test how validators read them.
void setContainerConstraint(const std::shared_ptr<MContainer>& container, const std::string& name,
                            const std::string& textForm)
{
    // Storing null sets no constraint but leaves the constraint group in place, and the lines
    // below need that group to reach its record.
    ASSERT_TRUE(container->setDecoration("Constraint.Required", nullptr));
    auto group = std::dynamic_pointer_cast<MContainerConstraintDecorator>(
        container->getContainerDecorator()->getConstraint());
    ASSERT_TRUE(group);
    auto* record = group->getPrivateMContainerConstraintDecorator();
    // Any name other than "MaxSize" is written to Accepts, so a misspelt name would not be noticed
    // here.
    if (name == "MaxSize")
        record->MaxSize = MString::Create(textForm);
    else
        record->Accepts = MString::Create(textForm);
}

TEST(Validators, WithoutATargetAnswerFalseToEverything)
{
    auto validator = MContainerValidator::Create();
    auto item = MObject::Create();
    // Without a target, permissions and restrictions are false alike: canChange is false, and so
    // is isConstant. A failure prints the position in this list counted from 0, so check 5 is
    // isAccessibleItem.
    const std::vector<bool> answers{
        validator->isAccessible(),      validator->isConstant(),          validator->isRequired(),
        validator->canChange(),         validator->canRemove(),           validator->isAccessibleItem("a"),
        validator->isConstantItem("a"), validator->isRequiredItem("a"),   validator->isImmutableItem("a"),
        validator->hasMaxSize(),        validator->acceptsItem(item),     validator->canGetItem("a"),
        validator->canChangeItem("a"),  validator->canSetItem("a", item), validator->canInsertItem("a", item),
        validator->canAddItem(item),    validator->canRemoveItem("a")};
    for (std::size_t i = 0; i < answers.size(); ++i)
        EXPECT_FALSE(answers[i]) << "check " << i;
    EXPECT_EQ(validator->getMaxSize(), 0u);
}

TEST(Validators, ATargetWithoutConstraintsMayBeReadChangedAndRemovedAndIsLeftAlone)
{
    auto target = MString::Create("value");
    auto validator = MValidator::Create(target);
    EXPECT_EQ(validator->getTarget(), target);
    EXPECT_TRUE(validator->isAccessible());
    EXPECT_TRUE(validator->canChange());
    EXPECT_TRUE(validator->canRemove());
    EXPECT_FALSE(validator->isConstant());
    EXPECT_FALSE(validator->isRequired());
    // The checks asked its decorations: the target now has an empty decorator.
    EXPECT_TRUE(hasDecoratorSlot(target));
    EXPECT_TRUE(target->hasDecorator());

    // Object checks answer for any target; container checks only for a container.
    auto containerValidator = MContainerValidator::Create(target);
    EXPECT_TRUE(containerValidator->canChange());
    // Binding a container validator to a string works and keeps the object checks, but there is no
    // container target, so the item checks answer false, even for reading.
    EXPECT_FALSE(containerValidator->getContainerTarget());
    EXPECT_FALSE(containerValidator->canRemoveItem("0"));
    EXPECT_FALSE(containerValidator->canAddItem(MString::Create("x")));
    EXPECT_FALSE(containerValidator->isAccessibleItem("0"));
}

TEST(Validators, ReadTruthOnlyFromScalarsThatReadAsOne)
{
    struct Case
    {
        MObject::Shared value;
        bool truth;
    };
    // Text counts when it reads as the number one, so "+1" passes while the word "true" does not.
    // A container and a null value are no truth either.
    const std::vector<Case> cases{
        {MBoolean::Create(true), true},   {MBoolean::Create(false), false},
        {MString::Create("1"), true},     {MString::Create("+1"), true},
        {MString::Create("true"), false}, {MString::Create("0"), false},
        {MString::Create("-0"), false},   {MString::Create(""), false},
        {MObjectVector::Create(), false}, {nullptr, false},
    };
    for (std::size_t i = 0; i < cases.size(); ++i)
        EXPECT_EQ(MValidator::readTruth(cases[i].value), cases[i].truth) << "case " << i;
}

TEST(Validators, ObjectConstraintsDecideChangeAndRemoval)
{
    auto target = MString::Create("value");
    auto validator = MValidator::Create(target);
    // The constraints act separately: Constant blocks changing but not removal, and Required
    // blocks removal.
    ASSERT_TRUE(target->setDecoration("Constraint.Constant", MBoolean::Create(true)));
    EXPECT_TRUE(validator->isConstant());
    EXPECT_FALSE(validator->canChange());
    EXPECT_TRUE(validator->canRemove());
    ASSERT_TRUE(target->setDecoration("Constraint.Required", MBoolean::Create(true)));
    EXPECT_FALSE(validator->canRemove());
    // A stored false lifts the constraint just as a missing one would, and the same validator sees
    // it at once.
    ASSERT_TRUE(target->setDecoration("Constraint.Constant", MBoolean::Create(false)));
    EXPECT_TRUE(validator->canChange());
    ASSERT_TRUE(target->setDecoration("Constraint.NotAccessible", MBoolean::Create(true)));
    EXPECT_FALSE(validator->isAccessible());
    // Constant is false by now, so NotAccessible alone is what blocks the change.
    EXPECT_FALSE(validator->canChange());

    // Only the target's own decorator counts, not its type's.
    auto type = ValidatorTestItem::Class();
    ASSERT_TRUE(type->setDecoration("Constraint.Constant", MBoolean::Create(true)));
    auto item = ValidatorTestItem::Create();
    // The general lookup falls back to the decorations of the type and finds the constraint,
    // whereas the validator passes over it and still allows the change.
    EXPECT_TRUE(item->findDecoration("Constraint.Constant"));
    EXPECT_TRUE(MValidator::Create(item)->canChange());
    // The type object is shared with the other tests in this process, so the constraint is taken
    // off again.
    ASSERT_TRUE(type->setDecoration("Constraint.Constant", nullptr));
}

TEST(ContainerValidators, ItemConstraintsDecideEachOperation)
{
    auto container = MStringObjectCollection::Create();
    container->setItem("required", MString::Create("r"));
    container->setItem("immutable", MString::Create("i"));
    container->setItem("constant", MString::Create("c"));
    container->setItem("hidden", MString::Create("h"));
    ASSERT_TRUE(container->setItemProperty("required", "Constraint.Required", MBoolean::Create(true)));
    ASSERT_TRUE(container->setItemProperty("immutable", "Constraint.Immutable", MBoolean::Create(true)));
    ASSERT_TRUE(container->setItemProperty("constant", "Constraint.Constant", MBoolean::Create(true)));
    ASSERT_TRUE(container->setItemProperty("hidden", "Constraint.NotAccessible", MBoolean::Create(true)));
    auto validator = MContainerValidator::Create(container);
    auto value = MString::Create("new");

    struct Case
    {
        const char* key;
        bool get, change, set, remove;
    };
    // The key "plain" was not put into the container, and a key without constraints is allowed
    // everything. Required blocks only removal. Immutable and Constant block changing and setting
    // but leave removal open, and so does NotAccessible, which also blocks reading.
    const std::vector<Case> cases{
        {"plain", true, true, true, true},       {"required", true, true, true, false},
        {"immutable", true, false, false, true}, {"constant", true, false, false, true},
        {"hidden", false, false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(validator->canGetItem(c.key), c.get);
        EXPECT_EQ(validator->canChangeItem(c.key), c.change);
        EXPECT_EQ(validator->canSetItem(c.key, value), c.set);
        // Inserting is expected to follow the answer for setting in each row, so the table has no
        // column of its own for it.
        EXPECT_EQ(validator->canInsertItem(c.key, value), c.set);
        EXPECT_EQ(validator->canRemoveItem(c.key), c.remove);
    }

    // A constant container refuses every change of its items, and asking created no item decorator.
    ASSERT_TRUE(container->setDecoration("Constraint.Constant", MBoolean::Create(true)));
    // The table above allowed everything for "plain", so these refusals come from the constraint
    // on the container.
    EXPECT_FALSE(validator->canChangeItem("plain"));
    EXPECT_FALSE(validator->canRemoveItem("plain"));
    EXPECT_FALSE(validator->canAddItem(value));
    EXPECT_FALSE(container->getContainerDecorator()->hasItemDecorator("plain"));
}

TEST(ContainerValidators, ItemAttributesOfATypeTargetComeFromItsAncestorsToo)
{
    // A type acts here as a container whose items are its fields. The constraint is put on
    // ValidatorTestItem and asked for through its descendant, so the lookup has to climb to the
    // ancestor.
    ASSERT_TRUE(
        ValidatorTestItem::Class()->setFieldProperty("Owner", "Constraint.Required", MBoolean::Create(true)));
    auto validator = MContainerValidator::Create(ValidatorTestSubItem::Class());
    EXPECT_TRUE(validator->isRequiredItem("Owner"));
    EXPECT_FALSE(validator->canRemoveItem("Owner"));
    EXPECT_TRUE(validator->canRemoveItem("Referees"));
}

TEST(ContainerValidators, MaxSizeLimitsAdditions)
{
    auto container = MObjectVector::Create();
    auto validator = MContainerValidator::Create(container);
    auto item = MString::Create("x");
    EXPECT_FALSE(validator->hasMaxSize());
    // Zero means here that no limit is set, and adding is allowed. At the end of this test zero
    // comes from a limit text that gives no usable size, and adding is refused.
    EXPECT_EQ(validator->getMaxSize(), 0u);
    EXPECT_TRUE(validator->canAddItem(item));

    setContainerConstraint(container, "MaxSize", "3");
    EXPECT_TRUE(validator->hasMaxSize());
    EXPECT_EQ(validator->getMaxSize(), 3u);
    container->add(MString::Create("a"));
    container->add(MString::Create("b"));
    // Two items under a limit of 3 leave room for one more. The third item fills the container,
    // and then both adding and inserting are refused.
    EXPECT_TRUE(validator->canAddItem(item));
    container->add(MString::Create("c"));
    EXPECT_FALSE(validator->canAddItem(item));
    EXPECT_FALSE(validator->canInsertItem("3", item));

    // The text must be a positive number as a whole: "3 items" is not read as 3. A bad limit
    // closes the container and does not lift the limit.
    for (const char* text : {"0", "-1", "3 items", ""}) {
        setContainerConstraint(container, "MaxSize", text);
        EXPECT_EQ(validator->getMaxSize(), 0u) << text;
        EXPECT_FALSE(validator->canAddItem(item)) << text;
    }
}

TEST(ContainerValidators, AcceptsNamesTypesExactly)
{
    auto container = MObjectVector::Create();
    auto validator = MContainerValidator::Create(container);
    auto item = ValidatorTestItem::Create();
    auto subItem = ValidatorTestSubItem::Create();
    // Null is refused even where no list of accepted types is set.
    EXPECT_FALSE(validator->acceptsItem(nullptr));
    EXPECT_TRUE(validator->acceptsItem(item));
    EXPECT_TRUE(validator->acceptsItem(subItem));

    // The list is split at the comma, and the blank after it does not matter. Naming a type does
    // not admit its descendants: MObject lets in a plain MObject but not an MString, and
    // ValidatorTestItem does not let in the sub-item.
    setContainerConstraint(container, "Accepts", "MObject, ValidatorTestItem");
    EXPECT_TRUE(validator->acceptsItem(item));
    EXPECT_FALSE(validator->acceptsItem(subItem));
    EXPECT_FALSE(validator->acceptsItem(MString::Create("x")));
    EXPECT_TRUE(validator->acceptsItem(MObject::Create()));
    EXPECT_FALSE(validator->canAddItem(subItem));

    // A typed container without the attribute accepts its value type and what derives from it.
    auto types = MTypeCollection::Create();
    auto typeValidator = MContainerValidator::Create(types);
    // The values of this container are type objects, so the type MString is accepted and an
    // instance of MString is not.
    EXPECT_TRUE(typeValidator->acceptsItem(MString::Class()));
    EXPECT_FALSE(typeValidator->acceptsItem(MString::Create("x")));
}

TEST(ValidatorFactory, PicksTheValidatorTypeBoundToTheTargetsType)
{
    EXPECT_FALSE(MObjectFactory::getValidatorType(nullptr));
    // No validator type is bound to strings, so the lookup gives null, while createValidator falls
    // back to a plain MValidator.
    EXPECT_FALSE(MObjectFactory::getValidatorType(MString::Create("x")));
    auto plain = MObjectFactory::createValidator(MString::Create("x"));
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->getType(), MValidator::Class());

    // The result is not used. The call makes sure that the type and its association exist before
    // the lookup.
    ValidatorTestValidator::Class();
    // The item is of the descendant type while the validator is bound to the base, so the lookup
    // must go up through the ancestors.
    auto item = ValidatorTestSubItem::Create();
    EXPECT_EQ(MObjectFactory::getValidatorType(item), ValidatorTestValidator::Class());
    auto bound = MObjectFactory::createValidator(item);
    ASSERT_TRUE(bound);
    EXPECT_EQ(bound->getType(), ValidatorTestValidator::Class());
    EXPECT_EQ(bound->getTarget(), item);

    auto vector = MObjectVector::Create();
    // The association is with MContainer, as the end of this test shows, and the vector type gets
    // its validator by descent.
    EXPECT_EQ(MObjectFactory::getValidatorType(vector), MContainerValidator::Class());
    auto forContainer = MObjectFactory::createValidator(vector);
    EXPECT_EQ(forContainer->getType(), MContainerValidator::Class());
    // Returns the validator as a container validator, so getContainerTarget can be called without
    // a cast.
    auto containerValidator = MObjectFactory::createContainerValidator(vector);
    ASSERT_TRUE(containerValidator);
    EXPECT_EQ(containerValidator->getTarget(), vector);
    EXPECT_EQ(containerValidator->getContainerTarget(), vector);
    EXPECT_FALSE(MObjectFactory::createContainerValidator(nullptr));

    EXPECT_TRUE(MContainer::Class()->hasAssociate("MContainerValidator"));
    EXPECT_TRUE(MContainerValidator::Class()->hasAssociate("MContainer"));
}

} // namespace
