#include "ApplicationProbes.h"

#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MInteger.h"
#include "Reflection/MString.h"

namespace ApplicationProbes {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(PresetEffect, "MOperation", PresetEffect_FIELDS,
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Effect"));)
ZAVREK_DEFINE_CLASS(PresetOtherEffect, "MOperation", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Other"));)
ZAVREK_DEFINE_CLASS(PresetObject, "MOperation", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Shape"));)
ZAVREK_DEFINE_CLASS(PresetPlainEffect, "MOperation", ZAVREK_NO_FIELDS)

std::shared_ptr<PresetEffect> makeEffect(int strength, const std::string& description)
{
    auto effect = PresetEffect::Create();
    effect->setStrengthValue(strength);
    if (!description.empty())
        effect->setDecoration(Attribute::InfoDescription, MString::Create(description));
    return effect;
}

ScratchUserFolders::ScratchUserFolders()
    : m_home("HOME", m_scratch.path()), m_config("XDG_CONFIG_HOME", m_scratch.path() + "/config"),
      m_cache("XDG_CACHE_HOME", m_scratch.path() + "/cache"),
      m_data("XDG_DATA_HOME", m_scratch.path() + "/data"),
      m_configDirs("XDG_CONFIG_DIRS", m_scratch.path() + "/etc")
{
}

} // namespace ApplicationProbes
