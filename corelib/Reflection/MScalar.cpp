#include "Reflection/MScalar.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MScalar, "MObject", ZAVREK_NO_FIELDS)

MObject::Shared MScalar::duplicate_private(bool deep, MDuplicateMap& copies)
{
    // The value travels as text, so a duplicate holds whatever setString makes of getString.
    auto copy = MObject::duplicate_private(deep, copies);
    auto scalar = std::dynamic_pointer_cast<MScalar>(copy);
    if (!scalar)
        return nullptr;
    scalar->setString(getString());
    return copy;
}

} // namespace NReflection
