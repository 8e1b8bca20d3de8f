#pragma once

#include "Reflection/AttributeKeys.h"
#include "Reflection/MField.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"

#include <memory>
#include <string>

namespace NImage {

// How the painted objects lay out their fields in the parameter panel: groups borrowed from the base type
// where it has them, fields attached to groups, labels and visibility set on the subclass's type.
class ObjectFields
{
public:
    using TypeShared = std::shared_ptr<NReflection::MType>;
    using GroupShared = std::shared_ptr<NReflection::MFieldGroup>;

    // The base type's group of that name, or a new group of type "MGroupParameter" added to the type and
    // labelled (only then; an empty label sets none).
    static GroupShared groupOf(const TypeShared& type, const std::string& name,
                               NReflection::MFieldGetter getter, NReflection::MFieldSetter setter,
                               const std::string& label);
    // A new field of the type, labelled (an empty label is kept empty) and attached to the group when one
    // is given.
    static std::shared_ptr<NReflection::MField> addField(const TypeShared& type, const std::string& name,
                                                         const std::string& typeName,
                                                         NReflection::MFieldGetter getter,
                                                         NReflection::MFieldSetter setter,
                                                         const std::string& label, const GroupShared& group);
    static void setHidden(const TypeShared& type, const std::string& field, bool hidden);
    static void describe(const TypeShared& type, const std::string& label, const std::string& icon);
};

} // namespace NImage
