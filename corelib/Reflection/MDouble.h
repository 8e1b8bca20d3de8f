#pragma once

#include "Reflection/MNumber.h"

namespace NReflection {

// A double. Its text carries 17 significant digits, so a saved or duplicated value is the value itself.
class MDouble : public MNumber<MDouble, double>
{
    ZAVREK_CLASS(MDouble, Number, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MDouble, double)
};

} // namespace NReflection
