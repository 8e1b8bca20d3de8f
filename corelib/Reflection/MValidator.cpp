/*
 * Answers access questions by finding a Constraint attribute on the target and reading its text as
 * a boolean. Without a target every question is answered with false. An attribute value that does
 * not read as true leaves the target accessible, not constant and not required.
 */
#include "Reflection/MValidator.h"

#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MValidator, "MCompound", MValidator_FIELDS)

MValidator::Shared MValidator::Create(const MObject::Shared& target)
{
    auto validator = Create();
    validator->setTarget(target);
    return validator;
}

std::shared_ptr<MContainer> MValidator::getContainerTarget() const
{
    auto target = getTarget();
    auto type = target ? target->getType() : nullptr;
    if (!type || !type->is(MContainer::Class()))
        return nullptr;
    return std::dynamic_pointer_cast<MContainer>(target);
}

bool MValidator::readTruth(const MObject::Shared& value)
{
    auto scalar = IScalar::Cast(value);
    if (!scalar)
        return false;
    // Both the parse and the parsed value must be true, so unreadable text counts as false.
    MBoolean truth;
    return truth.setString(scalar->getString()) && truth.getValue();
}

MObject::Shared MValidator::targetAttribute(const std::string& key) const
{
    auto target = getTarget();
    return target ? target->getDecoration(key) : nullptr;
}

bool MValidator::isAccessible()
{
    return getTarget() && !readTruth(targetAttribute(Attribute::ConstraintNotAccessible));
}
bool MValidator::isConstant()
{
    return getTarget() && readTruth(targetAttribute(Attribute::ConstraintConstant));
}
bool MValidator::isRequired()
{
    return getTarget() && readTruth(targetAttribute(Attribute::ConstraintRequired));
}
// Built on the virtual questions, so an override of either one also changes this answer.
bool MValidator::canChange()
{
    return isAccessible() && !isConstant();
}
// Being constant does not matter here: a constant target that is not required can still be
// removed.
bool MValidator::canRemove()
{
    return isAccessible() && !isRequired();
}

} // namespace NReflection
