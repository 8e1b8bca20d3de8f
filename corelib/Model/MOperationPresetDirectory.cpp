/*
 * Registers the folder class of the preset tree with its label, description and icon; children and
 * names are left to the base directory class, and initialization adds nothing to the base's but an
 * unconditional true.
 */
#include "Model/MOperationPresetDirectory.h"

#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MString.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MOperationPresetDirectory, "MDirectory", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Preset Directory"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Preset Directory"));
                    type->setDecoration(Attribute::UIIcon, MString::Create("/icons/icons/disk-black.png"));)

bool MOperationPresetDirectory::initialize()
{
    MDirectory::initialize();
    return true;
}

} // namespace NProcess
