#pragma once

#include "Reflection/MField.h"
#include "Reflection/MMethod.h"
#include "Runtime/MPackage.h"

namespace NReflection {

using MFieldVectorBase = MVector<MField>;

class MFieldVector : public MFieldVectorBase
{
    ZAVREK_CLASS(MFieldVector, MFieldVectorBase, ZAVREK_NO_FIELDS)
};

using MMethodVectorBase = MVector<MMethod>;

class MMethodVector : public MMethodVectorBase
{
    ZAVREK_CLASS(MMethodVector, MMethodVectorBase, ZAVREK_NO_FIELDS)
};

// The types of the meta-model itself: fields, methods, types, packages, products, groups, validators,
// directories, contexts and the serializer document.
class PReflection : public MPackage
{
    ZAVREK_PACKAGE_CLASS(PReflection)
};

} // namespace NReflection
