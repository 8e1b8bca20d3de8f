#pragma once

#include "Reflection/MInteger.h"
#include "Reflection/MPoint2D.h"
#include "Reflection/MUUID.h"
#include "Reflection/MVector.h"

namespace NReflection {

// Vectors over the core scalars; their items are the scalar objects themselves, compared by identity.

using MIntegerVectorBase = MVector<MInteger>;

class MIntegerVector : public MIntegerVectorBase
{
    ZAVREK_CLASS(MIntegerVector, MIntegerVectorBase, ZAVREK_NO_FIELDS)
};

using MIndexVectorBase = MVector<MIndex>;

class MIndexVector : public MIndexVectorBase
{
    ZAVREK_CLASS(MIndexVector, MIndexVectorBase, ZAVREK_NO_FIELDS)
};

using MUUIDVectorBase = MVector<MUUID>;

class MUUIDVector : public MUUIDVectorBase
{
    ZAVREK_CLASS(MUUIDVector, MUUIDVectorBase, ZAVREK_NO_FIELDS)
};

using MPoint2DVectorBase = MVector<MPoint2D>;

class MPoint2DVector : public MPoint2DVectorBase
{
    ZAVREK_CLASS(MPoint2DVector, MPoint2DVectorBase, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
