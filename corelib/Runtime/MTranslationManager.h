#pragma once

#include "Reflection/MCompound.h"
#include "Reflection/MMap.h"
#include "Reflection/MObjectMap.h"
#include "Reflection/MString.h"
#include "Reflection/MStringList.h"

#include <string>

namespace NReflection {

class MField;

// Entries of a translation manager by key: a type's name, or a type's name, "." and a field's name.
using MTranslationMapBase = MMap<MString, MObject>;
class MTranslationMap : public MTranslationMapBase
{
    ZAVREK_CLASS(MTranslationMap, MTranslationMapBase, ZAVREK_NO_FIELDS)
};

#define MTranslationManager_FIELDS(F, C) F(C, OBJECT, Translations, MTranslationMap)

// The presentation texts (labels, descriptions, captions, icons, hidden flags) of the translatable types
// and fields of one language. Each entry is an MStringObjectMap from attribute paths to scalar values.
// Applying a manager writes its texts into the decorators of the registered types, which the whole
// process shares; it runs on the main thread only.
class MTranslationManager : public MCompound
{
    ZAVREK_CLASS(MTranslationManager, MCompound, MTranslationManager_FIELDS)

public:
    bool initialize() override;

    // The entry under a key; empty when there is none or the item there is no entry.
    std::shared_ptr<MStringObjectMap> getTranslation(const std::shared_ptr<MString>& key) const;
    std::shared_ptr<MStringObjectMap> getTranslation(const std::string& key) const;
    std::shared_ptr<MStringObjectMap> getTranslation(const std::shared_ptr<MType>& type) const;
    std::shared_ptr<MStringObjectMap> getTranslation(const std::shared_ptr<MType>& type,
                                                     const std::shared_ptr<MField>& field) const;

    // A new list of the attribute paths that a translation may carry, in the order they are collected.
    static std::shared_ptr<MStringList> getTranslatableAttributes();

    // Complete one entry with the texts the decorator holds at the translatable paths. Paths the entry
    // already has keep the entry's value; the entry keeps the decorator's value objects themselves.
    // False when nothing was filed.
    bool addTypeTranslation(const std::string& typeName, const MObject::Shared& decorator);
    bool addFieldTranslation(const std::string& typeName, const std::string& fieldName,
                             const MObject::Shared& decorator);

    // Completes the manager with the current texts of every registered translatable type and field.
    void collectTranslations();
    // Writes the manager's texts into the decorators of the registered translatable types and fields.
    void applyTranslations();

    // The manager of a translation file, completed and applied; a file that is missing, damaged or holds
    // something else gives a fresh manager holding the current texts, applied nowhere. Never empty.
    static Shared load(const std::string& path);

private:
    bool addTranslation(const std::string& key, const MObject::Shared& decorator);
};

} // namespace NReflection
