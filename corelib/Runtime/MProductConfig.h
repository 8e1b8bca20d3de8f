#pragma once

#include "Reflection/MEntity.h"

namespace NReflection {

#define MProductConfig_FIELDS(F, C) F(C, SCALAR, InstallDir, MString)

// The product's settings as read from its settings file: the installation folder.
class MProductConfig : public MEntity
{
    ZAVREK_CLASS(MProductConfig, MEntity, MProductConfig_FIELDS)

public:
    // A record whose installation folder is what the product's settings file names (empty when it names
    // none, or no usable one).
    static Shared Create(const std::string& productName);
};

} // namespace NReflection
