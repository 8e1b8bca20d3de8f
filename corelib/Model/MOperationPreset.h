#pragma once

#include "Reflection/MEntity.h"
#include "Reflection/MType.h"

namespace NProcess {

class MOperationSequence;
class MOperationPresetDirectory;
class MOperationPresetLibrary;

// Field types are named unqualified in the field lists: the name is the registered type name.
using NReflection::MTypeName;

#define MOperationPreset_FIELDS(F, C)                                                                        \
    F(C, OBJECT, OperationSequence, MOperationSequence)                                                      \
    F(C, WEAK, OperationPresetLibrary, MOperationPresetLibrary)                                              \
    F(C, SCALAR, OperationType, MTypeName)

// A named copy of a stack of operations, kept so that the user can give the same operations to other
// items. Its name is what the user typed, its description a summary of the operations, and
// "OperationType" names the most derived operation type all of them share.
class MOperationPreset : public NReflection::MEntity
{
    ZAVREK_CLASS(MOperationPreset, NReflection::MEntity, MOperationPreset_FIELDS)

public:
    bool initialize() override;

    // The preset directory whose child list holds the preset, or none.
    std::shared_ptr<MOperationPresetDirectory> getDirectory() const;

    // The icon follows the first operation: an object operation or an effect.
    bool handleChange(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, const std::string& key,
                      const NReflection::MObject::Shared& item) override;
    bool handleInsert(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, uint64_t position,
                      const std::string& key, const NReflection::MObject::Shared& item) override;
    bool handleRemove(const NReflection::MObject::Shared& source,
                      const NReflection::MObject::Shared& container, const std::string& key,
                      const NReflection::MObject::Shared& item) override;
};

} // namespace NProcess
