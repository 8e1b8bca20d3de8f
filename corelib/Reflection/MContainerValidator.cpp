#include "Reflection/MContainerValidator.h"

#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MString.h"

#include <charconv>

namespace NReflection {

ZAVREK_DEFINE_CLASS(MContainerValidator, "MValidator", ZAVREK_NO_FIELDS,
                    // Every container type finds this as its validator type, through "MContainer".
                    type->addBidirectionalAssociate(std::string("MContainer"));)

MContainerValidator::Shared MContainerValidator::Create(const MObject::Shared& container)
{
    auto validator = Create();
    validator->setTarget(container);
    return validator;
}

MObject::Shared MContainerValidator::itemAttribute(const std::string& key, const std::string& attribute) const
{
    auto container = getContainerTarget();
    return container ? container->getItemProperty(key, attribute) : nullptr;
}

bool MContainerValidator::isAccessibleItem(const std::string& key)
{
    return getContainerTarget() && isAccessible() &&
           !readTruth(itemAttribute(key, Attribute::ConstraintNotAccessible));
}

bool MContainerValidator::isConstantItem(const std::string& key)
{
    return getContainerTarget() && readTruth(itemAttribute(key, Attribute::ConstraintConstant));
}

bool MContainerValidator::isRequiredItem(const std::string& key)
{
    return getContainerTarget() && readTruth(itemAttribute(key, Attribute::ConstraintRequired));
}

bool MContainerValidator::isImmutableItem(const std::string& key)
{
    return getContainerTarget() && readTruth(itemAttribute(key, Attribute::ConstraintImmutable));
}

bool MContainerValidator::hasMaxSize()
{
    return getContainerTarget() && targetAttribute(Attribute::ConstraintMaxSize) != nullptr;
}

uint64_t MContainerValidator::getMaxSize()
{
    if (!getContainerTarget())
        return 0;
    // The size travels as its decimal text form; anything else reads as no room at all.
    auto scalar = IScalar::Cast(targetAttribute(Attribute::ConstraintMaxSize));
    if (!scalar)
        return 0;
    const std::string text = scalar->getString();
    uint64_t size = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), size);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size())
        return 0;
    return size;
}

bool MContainerValidator::acceptsItem(const MObject::Shared& item)
{
    auto container = getContainerTarget();
    if (!container || !item)
        return false;
    auto itemType = item->getType();
    if (!itemType)
        return false;
    if (auto accepts = targetAttribute(Attribute::ConstraintAccepts)) {
        // The list's text form joins its entries with ","; a value without a text form lists nothing.
        auto scalar = IScalar::Cast(accepts);
        if (!scalar)
            return false;
        std::vector<std::string> names;
        MString::split(scalar->getString(), ",", names, true);
        const std::string name = itemType->getNameValue();
        for (const auto& listed : names)
            if (listed == name)
                return true;
        return false;
    }
    return itemType->is(container->getValueType());
}

bool MContainerValidator::canGetItem(const std::string& key)
{
    return getContainerTarget() && isAccessible() && isAccessibleItem(key);
}

bool MContainerValidator::canChangeItem(const std::string& key)
{
    return getContainerTarget() && canChange() && isAccessibleItem(key) && !isConstantItem(key) &&
           !isImmutableItem(key);
}

bool MContainerValidator::canSetItem(const std::string& key, const MObject::Shared& item)
{
    return getContainerTarget() && canChange() && canChangeItem(key) && acceptsItem(item);
}

bool MContainerValidator::canInsertItem(const std::string& key, const MObject::Shared& item)
{
    return getContainerTarget() && canAddItem(item) && canSetItem(key, item);
}

bool MContainerValidator::canAddItem(const MObject::Shared& item)
{
    auto container = getContainerTarget();
    if (!container || !canChange() || !acceptsItem(item))
        return false;
    return !hasMaxSize() || container->count() < getMaxSize();
}

bool MContainerValidator::canRemoveItem(const std::string& key)
{
    return getContainerTarget() && canChange() && !isRequiredItem(key);
}

} // namespace NReflection
