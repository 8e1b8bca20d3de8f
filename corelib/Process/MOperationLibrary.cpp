/*
 * Builds a list of operation descriptors from the type registry and files them into groups by type
 * group. Each rebuild puts new containers in place instead of clearing the old ones, so a caller
 * that still holds an earlier list keeps its contents but sees no later updates. While it walks
 * the registry, the library registers as observer of the packages it meets. Their notices come
 * back through the three handlers and start the next rebuild, while notices about descriptors go
 * on to the library's own observers. The accessors work on the current containers and answer zero,
 * null, false or an empty list when a container is missing.
 */
#include "Process/MOperationLibrary.h"

#include "Process/MOperation.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectFactory.h"
#include "Runtime/MPackage.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MOperationLibrary, "MEntity", MOperationLibrary_FIELDS,
                    type->getFieldDef("Model")->setIsReferenceValue(true);
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Operation"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Operation"));
                    type->setDecoration(Attribute::UIWidget, MString::Create("WOperationLibrary"));)

namespace {

// An attribute's text as the registry finds it (the nearest ancestor's when the type has none); empty
// when there is none or it is no scalar.
std::string attributeText(const std::shared_ptr<MType>& type, const char* key)
{
    auto value = type->findDecoration(key);
    return value && value->isScalar() ? value->toString() : std::string();
}

// Goes by the registered type rather than a C++ cast. A null item, or one without a type, answers
// false, so the handlers can pass source and item on unchecked.
template <class T> bool isA(const MObject::Shared& item)
{
    auto type = item ? item->getType() : nullptr;
    return type && type->is(T::Class());
}

} // namespace

MOperationLibrary::Shared MOperationLibrary::Create(const std::string& operationTypeName)
{
    auto library = Create();
    // The base is held as a type name and is resolved to a type by baseType at rebuild time.
    library->setOperationType(MTypeName::CreateFromString(operationTypeName));
    return library;
}

bool MOperationLibrary::initialize()
{
    (void)MEntity::initialize();
    (void)updateOperationDescriptorList();
    // The rebuild's answer is dropped on purpose of the return value: a library that lists nothing
    // still counts as initialized.
    return true;
}

std::string MOperationLibrary::getOperationTypeValue() const
{
    auto name = getOperationType();
    return name ? name->getValue() : std::string();
}

bool MOperationLibrary::setOperationTypeValue(const std::string& typeName)
{
    return setOperationType(MTypeName::Create(typeName));
}

// Separates two cases that a null type alone could not: with no name set the base is MOperation
// and known is true; with a name that has no type object the result is null and known is false.
MOperationLibrary::TypeShared MOperationLibrary::baseType(bool& known) const
{
    known = true;
    auto name = getOperationType();
    if (!name)
        return MOperation::Class();
    auto type = name->getTypeObject();
    known = type != nullptr;
    return type;
}

bool MOperationLibrary::updateOperationDescriptorList()
{
    // Both containers are replaced before the base type is judged, so an unknown base leaves an
    // empty library rather than the entries of the previous base.
    setOperationGroups(MOperationGroupCollection::Create());
    bool known = false;
    const auto base = baseType(known);
    auto descriptors = MOperationDescriptorVector::Create();
    setOperationDescriptors(descriptors);
    if (!known)
        return false;
    auto self = This();
    auto factory = MObjectFactory::Singleton();
    const uint64_t count = factory->getClassCount();
    for (uint64_t i = 0; i < count; ++i) {
        auto type = factory->getClass(i);
        if (!type || !type->is(base))
            continue;
        // A type that no package defines is not offered, like one of an inactive package.
        auto package = type->getPackage();
        if (!package)
            continue;
        package->addObserver(self);
        // Tested only after the library has become an observer: an inactive package must be
        // observed too, or its later activation would not start a rebuild.
        if (!package->getIsActiveValue())
            continue;
        // The descriptor is made before the test because the test takes the operation type that
        // the descriptor reports. A refused descriptor is simply dropped, as nothing refers to it
        // yet.
        auto descriptor = MOperationDescriptor::Create(type);
        if (!MOperationDescriptor::isOfferedType(descriptor->getOperationTypeObject()))
            continue;
        // A type without a group is still listed below; it just belongs to no group.
        if (type->getTypeGroup()) {
            const std::string groupName = type->getTypeGroupValue();
            // The first type of a group creates it and later ones find it by name. Types with the
            // groups A, B, A give two groups, A with two descriptors and B with one.
            auto group = getOperationGroup(MString(groupName));
            if (!group) {
                group = MOperationGroup::Create(groupName);
                setOperationGroup(MString(groupName), group);
            }
            descriptor->setOperationGroup(group);
            group->addOperationDescriptor(descriptor);
        }
        descriptor->setOperationLibrary(self);
        descriptor->setNameValue(attributeText(type, Attribute::InfoLabel));
        descriptor->setDescriptionValue(attributeText(type, Attribute::InfoDescription));
        descriptors->addItem(descriptor);
    }
    // False can mean an unknown base as well as a known base with no offered type.
    return descriptors->getItemCount() > 0;
}

std::shared_ptr<MOperationDescriptorVector>
MOperationLibrary::getOperationDescriptorsOfType(const TypeShared& type) const
{
    return MOperationDescriptorVector::ofType(getOperationDescriptors(), type);
}

std::shared_ptr<MOperation> MOperationLibrary::createOperation(const DescriptorShared& descriptor) const
{
    // The descriptor itself makes the operation. It is not looked up in the list, so one kept from
    // before a rebuild is accepted as well.
    return descriptor ? descriptor->createOperation() : nullptr;
}

uint64_t MOperationLibrary::getOperationDescriptorCount() const
{
    auto descriptors = getOperationDescriptors();
    return descriptors ? descriptors->getItemCount() : 0;
}

bool MOperationLibrary::hasOperationDescriptor(uint64_t index) const
{
    // With three descriptors, index 2 is present and index 3 is not; without a list no index is.
    return index < getOperationDescriptorCount();
}

MOperationLibrary::DescriptorShared MOperationLibrary::getOperationDescriptor(uint64_t index) const
{
    auto descriptors = getOperationDescriptors();
    return descriptors ? descriptors->getItem(index) : nullptr;
}

// An entry added here is not filed into a group, and it lasts until the next rebuild, which starts
// from a new list.
bool MOperationLibrary::addOperationDescriptor(const DescriptorShared& descriptor)
{
    auto descriptors = getOperationDescriptors();
    return descriptors && descriptors->addItem(descriptor);
}

uint64_t MOperationLibrary::getOperationGroupCount() const
{
    auto groups = getOperationGroups();
    return groups ? groups->getItemCount() : 0;
}

MOperationLibrary::GroupShared MOperationLibrary::getOperationGroup(const MString& key) const
{
    auto groups = getOperationGroups();
    return groups ? groups->getItem(key) : nullptr;
}

bool MOperationLibrary::setOperationGroup(const MString& key, const GroupShared& group)
{
    auto groups = getOperationGroups();
    return groups && groups->setItem(key, group);
}

std::vector<std::shared_ptr<MString>> MOperationLibrary::getOperationGroupKeys() const
{
    auto groups = getOperationGroups();
    return groups ? groups->getKeys() : std::vector<std::shared_ptr<MString>>();
}

bool MOperationLibrary::handleChange(const MObject::Shared& source, const MObject::Shared& container,
                                     const std::string& key, const MObject::Shared& item)
{
    // The package test comes first, so a notice sent by a package rebuilds the list even when its
    // item is a descriptor. A forwarded notice names this library as its source, while container,
    // key and item stay as received.
    if (isA<MPackage>(item) || isA<MPackage>(source))
        (void)updateOperationDescriptorList();
    else if (isA<MOperationDescriptor>(item))
        notifyChangeObservers(shared_from_this(), container, key, item);
    return false;
}

bool MOperationLibrary::handleInsert(const MObject::Shared& source, const MObject::Shared& container,
                                     uint64_t position, const std::string& key, const MObject::Shared& item)
{
    if (isA<MPackage>(item) || isA<MPackage>(source))
        (void)updateOperationDescriptorList();
    else if (isA<MOperationDescriptor>(item))
        notifyInsertObservers(shared_from_this(), container, position, key, item);
    return false;
}

bool MOperationLibrary::handleRemove(const MObject::Shared& source, const MObject::Shared& container,
                                     const std::string& key, const MObject::Shared& item)
{
    if (isA<MPackage>(item) || isA<MPackage>(source))
        (void)updateOperationDescriptorList();
    else if (isA<MOperationDescriptor>(item))
        notifyRemoveObservers(shared_from_this(), container, key, item);
    return false;
}

} // namespace NProcess
