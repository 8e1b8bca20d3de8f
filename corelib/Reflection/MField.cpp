#include "Reflection/MField.h"

#include "Core/Algorithms.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MFieldCollection.h"
#include "Reflection/MItemDecorator.h"
#include "Reflection/MNotificationDisabler.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MField, "MReflector", MField_FIELDS,
                    // The group is held weakly and never owned by the fields it lists.
                    type->getFieldDef("Group")->setIsReferenceValue(true);)

MField::Shared MField::Create(const std::string& name, const std::string& typeName, MFieldGetter getter,
                              MFieldSetter setter)
{
    auto field = std::make_shared<MField>();
    auto* record = field->getPrivateMField();
    record->bitField = MFieldBits::Create();
    record->bitField->setBit(FIELD_TRANSLATABLE, true);
    record->bitField->setBit(FIELD_COPYABLE, true);
    record->Name = MString::Create(name);
    record->fieldId = Cryptography::Algorithms::md5(name);
    record->FieldTypeName = MString::Create(typeName);
    record->getter = getter;
    record->setter = setter;
    record->bitField->setBit(FIELD_SERIALIZABLE, true);
    // The attributes the type definition declares for the field live here.
    record->decorator = MItemDecorator::Create();
    return field;
}

const std::string& MField::getFieldId() const
{
    return getPrivateMField()->fieldId;
}
void MField::setFieldId(const std::string& id)
{
    getPrivateMField()->fieldId = id;
}

const detail::MResolvedFieldType::Entry* MField::currentResolvedType(const std::string& name) const
{
    const auto* entry = getPrivateMField()->resolvedType.get();
    return entry && entry->generation == MObjectFactory::registryGeneration() && entry->name == name
               ? entry
               : nullptr;
}

std::shared_ptr<MType> MField::getFieldType() const
{
    auto* record = getPrivateMField();
    const auto nameObject = record->FieldTypeName;
    if (!nameObject || nameObject->getValue().empty())
        return nullptr;
    const std::string& name = nameObject->getValue();
    if (const auto* entry = currentResolvedType(name))
        if (auto type = entry->type.lock())
            return type;
    std::lock_guard<std::recursive_mutex> lock(MObjectFactory::registryMutex());
    const uint64_t generation = MObjectFactory::registryGeneration();
    auto type = MObjectFactory::findClass(name);
    if (type)
        record->resolvedType.publish(std::make_unique<detail::MResolvedFieldType::Entry>(
            detail::MResolvedFieldType::Entry{name, type, type.get(), generation}));
    return type;
}

bool MField::acceptsValueType(const MType& valueType) const
{
    const auto& nameObject = getPrivateMField()->FieldTypeName;
    if (!nameObject || nameObject->getValue().empty())
        return false;
    if (const auto* entry = currentResolvedType(nameObject->getValue()))
        return valueType.is(*entry->record);
    auto type = getFieldType();
    return type && valueType.is(*type);
}

bool MField::setBitField(const std::shared_ptr<MFieldBits>& bits)
{
    return storeField("BitField", getPrivateMField()->bitField, bits);
}

MObject::Shared MField::private_getBitField(MObject* const& object)
{
    return static_cast<MField*>(object)->getPrivateMField()->bitField;
}

bool MField::private_setBitField(MObject* const& object, const MObject::Shared& value)
{
    return detail::storeChecked(static_cast<MField*>(object)->getPrivateMField()->bitField, value);
}

bool MField::notifyOwner() const
{
    return MNotificationDisabler::notificationsEnabled() && flag(FIELD_NOTIFY_OWNER);
}
bool MField::notifyObservers() const
{
    return MNotificationDisabler::notificationsEnabled() && flag(FIELD_NOTIFY_OBSERVERS);
}

void MField::setFlag(int bit, bool on)
{
    auto& bits = getPrivateMField()->bitField;
    if (!bits)
        bits = MFieldBits::Create();
    bits->setBit(bit, on);
}

std::shared_ptr<MItemDecorator> MField::getItemDecorator()
{
    return std::dynamic_pointer_cast<MItemDecorator>(getDecorator(false));
}

ZAVREK_DEFINE_CLASS(MFieldGroup, "MField", MFieldGroup_FIELDS)

MFieldGroup::Shared MFieldGroup::Create(const std::string& name, const std::string& typeName,
                                        MFieldGetter getter, MFieldSetter setter, const Shared& parent)
{
    auto group = std::make_shared<MFieldGroup>();
    auto* record = group->getPrivateMFieldGroup();
    record->bitField = MFieldBits::Create();
    record->bitField->setBit(FIELD_TRANSLATABLE, true);
    record->bitField->setBit(FIELD_COPYABLE, true);
    record->bitField->setBit(FIELD_SERIALIZABLE, true);
    record->Name = MString::Create(name);
    record->fieldId = Cryptography::Algorithms::md5(name);
    record->FieldTypeName = MString::Create(typeName);
    record->decorator = MItemDecorator::Create();
    record->getter = getter;
    record->setter = setter;
    record->ChildFields = MFieldCollection::Create();
    if (parent)
        parent->addChildField(group);
    return group;
}

MField::Shared MFieldGroup::getChildField(const std::string& name) const
{
    auto children = getChildFields();
    return children ? children->getItem(name) : nullptr;
}

bool MFieldGroup::addChildField(const MField::Shared& field)
{
    auto children = getChildFields();
    if (!field || !children)
        return false;
    children->setItem(field->getNameValue(), field);
    field->setGroup(std::static_pointer_cast<MFieldGroup>(shared_from_this()));
    return true;
}

} // namespace NReflection

namespace NReflection {
ZAVREK_DEFINE_CONTAINER_CLASS(MFieldCollection)
} // namespace NReflection
