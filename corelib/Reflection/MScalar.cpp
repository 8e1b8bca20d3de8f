#include "Reflection/MScalar.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MScalar, "MObject", ZAVREK_NO_FIELDS)

MObject::Shared MScalar::duplicate_private(bool deep, MDuplicateMap& copies)
{
    // The value travels as text, so a duplicate holds whatever setString makes of getString; a class
    // whose text gives its value back exactly hands the value over as it is.
    auto copy = MObject::duplicate_private(deep, copies);
    auto scalar = std::dynamic_pointer_cast<MScalar>(copy);
    if (!scalar)
        return nullptr;
    if (!copyValueInto(*scalar))
        scalar->setString(getString());
    return copy;
}

} // namespace NReflection
