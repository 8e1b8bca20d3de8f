/*
 * Registers a bit field class together with its factory function, hands out instances already
 * marked as shared, and serves one list of bit names, built on first use.
 */
#include "Serialization/MSerializerOptions.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS_WITH(MSerializerOptions, "MScalar", &MScalar::Class, &MSerializerOptions::private_create,
                         ZAVREK_NO_FIELDS)

MSerializerOptions::Shared MSerializerOptions::Create(uint32_t value)
{
    auto options = std::make_shared<MSerializerOptions>(value);
    options->setIsShared(true);
    return options;
}

const std::vector<std::string>& MSerializerOptions::Names()
{
    static const std::vector<std::string> names{"compact"};
    return names;
}

} // namespace NReflection
