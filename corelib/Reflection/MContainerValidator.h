#pragma once

#include "Reflection/MValidator.h"

namespace NReflection {

// Adds to the object checks those of the items of a container target, from the item decorators of the
// container's decorator (for a compound or a type: its field properties).
class MContainerValidator : public MValidator
{
    ZAVREK_CLASS(MContainerValidator, MValidator, ZAVREK_NO_FIELDS)

public:
    static Shared Create(const MObject::Shared& container);

    virtual bool isAccessibleItem(const std::string& key);
    virtual bool isConstantItem(const std::string& key);
    virtual bool isRequiredItem(const std::string& key);
    virtual bool isImmutableItem(const std::string& key);
    virtual bool hasMaxSize();
    virtual uint64_t getMaxSize();
    virtual bool acceptsItem(const MObject::Shared& item);
    virtual bool canGetItem(const std::string& key);
    virtual bool canChangeItem(const std::string& key);
    virtual bool canSetItem(const std::string& key, const MObject::Shared& item);
    virtual bool canInsertItem(const std::string& key, const MObject::Shared& item);
    virtual bool canAddItem(const MObject::Shared& item);
    virtual bool canRemoveItem(const std::string& key);

protected:
    MObject::Shared itemAttribute(const std::string& key, const std::string& attribute) const;
};

} // namespace NReflection
