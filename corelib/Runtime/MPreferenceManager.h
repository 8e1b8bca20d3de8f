#pragma once

#include "Reflection/MCompound.h"
#include "Reflection/MMap.h"
#include "Reflection/MString.h"

#include <string>

namespace NReflection {

using MPreferenceMapBase = MMap<MString, MObject>;

// Preference objects of any reflected type under whole-text keys: a dot inside a key means nothing
// to the map.
class MPreferenceMap : public MPreferenceMapBase
{
    ZAVREK_CLASS(MPreferenceMap, MPreferenceMapBase, ZAVREK_NO_FIELDS)
};

#define MPreferenceManager_FIELDS(F, C) F(C, OBJECT, Preferences, MPreferenceMap)

// The user's preferences as reflected objects under text keys: plain keys ("<Type>.DefaultDir"),
// type preferences (an object of a type under the type's name) and field preferences (a dotted path
// from a type name into its type preference). Field paths reach only fields that are neither internal
// nor references: preference texts come from files, and must never rewire an object's owner or make
// one preference point into another object's data.
class MPreferenceManager : public MCompound
{
    ZAVREK_CLASS(MPreferenceManager, MCompound, MPreferenceManager_FIELDS)

public:
    // As load.
    static Shared Create(const std::string& path);
    // A process-wide manager made on first use; the application keeps its own.
    static Shared& Singleton();

    bool initialize() override;

    bool hasPreference(const std::string& key) const;
    MObject::Shared getPreference(const std::string& key) const;
    // True when an object under the key was replaced, false when the key is new or the object empty.
    bool addPreference(const std::string& key, const MObject::Shared& object);

    MObject::Shared getTypePreference(const std::string& typeName) const;
    // The object must be of the type or derive from it; it is filed under the type's name.
    bool addTypePreference(const std::shared_ptr<MType>& type, const MObject::Shared& object);
    bool addTypePreference(const std::string& typeName, const MObject::Shared& object);

    // The path is a type name, then a path of field names inside that type's preference.
    MObject::Shared getFieldPreference(const std::string& path) const;
    // Creates the type preference when it is missing; false for a path that is not a type name and
    // reachable fields, or for a value the field does not accept.
    bool addFieldPreference(const std::string& path, const MObject::Shared& value);

    // Written compact with the serializer of the path's extension; false for an empty manager.
    static bool save(const std::string& path, const std::shared_ptr<MPreferenceManager>& manager);
    // Empty unless the file reads whole and its root is a preference manager.
    static Shared load(const std::string& path);

protected:
    // The first non-empty dotted part into typeName, the rest joined with "." into rest; both left as
    // they were when the path has no parts.
    static void getPreferencePaths(const std::string& path, std::string& typeName, std::string& rest);

private:
    static bool isReachablePath(const MObject::Shared& root, const std::string& rest);
};

} // namespace NReflection
