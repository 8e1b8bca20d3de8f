#pragma once

#include "Reflection/ClassMacros.h"
#include "Reflection/MObject.h"

#include <QIcon>

#include <string>

namespace CoreUi {

// Turns a "UI.Icon" value, a comma list of resource paths (sizes of one picture), into a Qt icon. A path
// is named with or without the resource colon ("/icons/icons/cross.png" and ":/icons/icons/cross.png" are
// the same picture). Every call builds a new icon.
// Each entry's picture is added as IconBundle adds it: drawn by Qt's SVG icon engine where the bundle has
// its vector form, so that the icon is sharp at every size and device pixel ratio.
class WIconManager : public NReflection::MObject
{
    ZAVREK_UNREGISTERED_CLASS(WIconManager, NReflection::MObject)

public:
    static Shared& Singleton();

    QIcon createIcon(const std::string& value) const;
    // The resource path of one entry of a "UI.Icon" value: ":" followed by the path from its first "/".
    static QString resourcePath(const std::string& entry);
};

} // namespace CoreUi
