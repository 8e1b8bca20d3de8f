/*
 * Provides a small plug-in package with two entity types, one derived from the other, for tests
 * that load plug-ins. The field lists and class macros describe the types, and defineTypes files
 * them in the package.
 */
#include "Reflection/ClassDefinition.h"
#include "Reflection/MEntity.h"
#include "Runtime/MPackage.h"
#include "Runtime/MPlugin.h"
#include "Runtime/MRuntime.h"

namespace TestPlugin {

using NReflection::MString;

#define TPluginThing_FIELDS(F, C) F(C, SCALAR, Label, MString)

class TPluginThing : public NReflection::MEntity
{
    ZAVREK_CLASS(TPluginThing, NReflection::MEntity, TPluginThing_FIELDS)
};

class TPluginOther : public TPluginThing
{
    ZAVREK_CLASS(TPluginOther, TPluginThing, ZAVREK_NO_FIELDS)
};

class PTestPlugin : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PTestPlugin)
};

ZAVREK_DEFINE_CLASS(TPluginThing, "MEntity", TPluginThing_FIELDS)
ZAVREK_DEFINE_CLASS(TPluginOther, "TPluginThing", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_PACKAGE_CLASS(PTestPlugin, "ZavrekPluginTest")

bool PTestPlugin::defineTypes(const std::shared_ptr<NReflection::MRuntime>&)
{
    TypeFiler filer(packageObject());
    filer.file(TPluginThing::Class());
    // Only types filed before closeGroup belong to the group, so TPluginThing stays outside it and
    // TPluginOther goes in.
    filer.openGroup("Others");
    filer.file(TPluginOther::Class());
    filer.closeGroup();
    return true;
}

} // namespace TestPlugin

ZAVREK_PLUGIN_ENTRY(TestPlugin::PTestPlugin);
