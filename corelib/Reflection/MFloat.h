#pragma once

#include "Reflection/MNumber.h"

namespace NReflection {

// A single-precision float, written with 9 significant digits so that it reads back as itself.
class MFloat : public MNumber<MFloat, float>
{
    ZAVREK_CLASS(MFloat, Number, ZAVREK_NO_FIELDS)
    ZAVREK_SCALAR_VALUE(MFloat, float)
};

} // namespace NReflection
