#pragma once

#include "Reflection/MBoolean.h"
#include "Reflection/MColor.h"
#include "Reflection/MDouble.h"
#include "Reflection/MFloat.h"
#include "Reflection/MIndex.h"
#include "Reflection/MInteger.h"
#include "Reflection/MLong.h"
#include "Reflection/MPoint2D.h"
#include "Reflection/MPoint3D.h"
#include "Reflection/MRectangle.h"
#include "Reflection/MScalarList.h"
#include "Reflection/MSize.h"
#include "Reflection/MVersion.h"

namespace NReflection {

// The lists of the value scalars, their elements joined by ";". Each element is written and read as
// its element scalar writes and reads it.

#define ZAVREK_VALUE_LIST(Cls, Element)                                                                      \
    using Cls##Base = MScalarList<Element, ';'>;                                                             \
    class Cls : public Cls##Base                                                                             \
    {                                                                                                        \
        ZAVREK_CLASS(Cls, Cls##Base, ZAVREK_NO_FIELDS)                                                       \
    };

// Registered as "MIndexList"; the C++ name MIndexList already names the plain vector of indexes.
ZAVREK_VALUE_LIST(MIndexListScalar, MIndex)
ZAVREK_VALUE_LIST(MIntegerList, MInteger)
ZAVREK_VALUE_LIST(MLongList, MLong)
ZAVREK_VALUE_LIST(MSizeList, MSize)
ZAVREK_VALUE_LIST(MFloatList, MFloat)
ZAVREK_VALUE_LIST(MDoubleList, MDouble)
ZAVREK_VALUE_LIST(MBooleanList, MBoolean)
ZAVREK_VALUE_LIST(MColorList, MColor)
ZAVREK_VALUE_LIST(MPoint2DList, MPoint2D)
ZAVREK_VALUE_LIST(MPoint3DList, MPoint3D)
ZAVREK_VALUE_LIST(MRectangleList, MRectangle)
ZAVREK_VALUE_LIST(MVersionList, MVersion)

#undef ZAVREK_VALUE_LIST

} // namespace NReflection
