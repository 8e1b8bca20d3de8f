#include "Runtime/MProductConfig.h"

#include "Core/Configuration.h"
#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MProductConfig, "MEntity", MProductConfig_FIELDS)

MProductConfig::Shared MProductConfig::Create(const std::string& productName)
{
    auto config = Create();
    config->setInstallDirValue(NCore::Configuration::getProductInstallDir(productName));
    return config;
}

} // namespace NReflection
