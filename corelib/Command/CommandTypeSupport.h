/*
 * Shortens the decoration steps of command type definitions to single calls. Each helper wraps a
 * plain C string or a true flag in a reflection object and hangs it on the type or on one of its
 * fields; labelType builds on decorateType.
 */
#pragma once

#include "Reflection/AttributeKeys.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"

namespace NCommand {

// The attribute steps of the command types' definitions: a text, a true flag, a label with its description.
inline void decorateType(const std::shared_ptr<NReflection::MType>& type, const char* key, const char* text)
{
    type->setDecoration(key, NReflection::MString::Create(text));
}

inline void flagType(const std::shared_ptr<NReflection::MType>& type, const char* key)
{
    type->setDecoration(key, NReflection::MBoolean::Create(true));
}

inline void labelType(const std::shared_ptr<NReflection::MType>& type, const char* label,
                      const char* description)
{
    decorateType(type, NReflection::Attribute::InfoLabel, label);
    decorateType(type, NReflection::Attribute::InfoDescription, description);
}

// The one text serves as both label and description of the field, unlike labelType, which takes a
// separate description.
inline void labelField(const std::shared_ptr<NReflection::MType>& type, const char* field, const char* label)
{
    type->setFieldProperty(field, NReflection::Attribute::InfoLabel, NReflection::MString::Create(label));
    type->setFieldProperty(field, NReflection::Attribute::InfoDescription,
                           NReflection::MString::Create(label));
}

} // namespace NCommand
