#pragma once

#include "Process/MOperationGroup.h"

#include <string>
#include <vector>

namespace NProcess {

class MOperation;

// "Model" is the link every model library carries; the model layer lies above this one, so it is declared
// here with the entity base of models.
#define MOperationLibrary_FIELDS(F, C)                                                                       \
    F(C, WEAK, Model, MEntity)                                                                               \
    F(C, OBJECT, OperationGroups, MOperationGroupCollection)                                                 \
    F(C, OBJECT, OperationDescriptors, MOperationDescriptorVector)                                           \
    F(C, OBJECT, OperationType, MTypeName)

// The catalogue of the operations the user can add: for one operation base type, one descriptor per
// registered type under it that is offered (a concrete type of an active package that names the kind of
// document it works on), filed into groups by the types' groups. Nothing is declared to it: every rebuild
// walks the type registry in registration order, so a plug-in's operations appear from the first rebuild
// after its package is active. The library observes the packages of the types it meets and rebuilds when
// one of them tells of a change. Editing thread only.
class MOperationLibrary : public NReflection::MEntity
{
    ZAVREK_CLASS(MOperationLibrary, NReflection::MEntity, MOperationLibrary_FIELDS)

public:
    using DescriptorShared = std::shared_ptr<MOperationDescriptor>;
    using GroupShared = std::shared_ptr<MOperationGroup>;
    using TypeShared = std::shared_ptr<NReflection::MType>;

    // Lists the operations of the base type; setting the type later takes effect at the next rebuild.
    static Shared Create(const std::string& operationTypeName);

    // Rebuilds the list at once.
    bool initialize() override;

    // The base type's name, empty when none is set (then every operation counts).
    std::string getOperationTypeValue() const;
    bool setOperationTypeValue(const std::string& typeName);

    // Makes new groups and descriptors from the registry; true when at least one descriptor is listed.
    bool updateOperationDescriptorList();
    // The listed descriptors of operations that derive (strictly) from the type.
    std::shared_ptr<MOperationDescriptorVector> getOperationDescriptorsOfType(const TypeShared& type) const;
    std::shared_ptr<MOperation> createOperation(const DescriptorShared& descriptor) const;

    uint64_t getOperationDescriptorCount() const;
    bool hasOperationDescriptor(uint64_t index) const;
    DescriptorShared getOperationDescriptor(uint64_t index) const;
    bool addOperationDescriptor(const DescriptorShared& descriptor);

    uint64_t getOperationGroupCount() const;
    GroupShared getOperationGroup(const NReflection::MString& key) const;
    bool setOperationGroup(const NReflection::MString& key, const GroupShared& group);
    std::vector<std::shared_ptr<NReflection::MString>> getOperationGroupKeys() const;

    // A change a package sends, or one about a package, rebuilds the list; a descriptor's change goes on
    // to the library's observers.
    bool handleChange(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, const std::string& key,
                      const NReflection::MObject::Shared& item) override;
    bool handleInsert(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, uint64_t position,
                      const std::string& key, const NReflection::MObject::Shared& item) override;
    bool handleRemove(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, const std::string& key,
                      const NReflection::MObject::Shared& item) override;

private:
    TypeShared baseType(bool& known) const;
};

} // namespace NProcess
