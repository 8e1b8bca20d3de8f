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

// A list of numbers, points or rectangles gives its elements back exactly from its text (each element's text
// is exact, none is empty, and none holds the separator): a copy takes the elements as they are.
#define ZAVREK_VALUE_LIST(Cls, Element, Exact)                                                               \
    using Cls##Base = MScalarList<Element, ';'>;                                                             \
    class Cls : public Cls##Base                                                                             \
    {                                                                                                        \
        ZAVREK_CLASS(Cls, Cls##Base, ZAVREK_NO_FIELDS)                                                       \
                                                                                                             \
    protected:                                                                                               \
        bool copyValueInto(MScalar& copy) const override { return Exact && copyExactValue(*this, copy); }    \
    };

// Registered as "MIndexList"; the C++ name MIndexList already names the plain vector of indexes.
ZAVREK_VALUE_LIST(MIndexListScalar, MIndex, true)
ZAVREK_VALUE_LIST(MIntegerList, MInteger, true)
ZAVREK_VALUE_LIST(MLongList, MLong, true)
ZAVREK_VALUE_LIST(MSizeList, MSize, true)
ZAVREK_VALUE_LIST(MFloatList, MFloat, true)
ZAVREK_VALUE_LIST(MDoubleList, MDouble, true)
ZAVREK_VALUE_LIST(MBooleanList, MBoolean, true)
ZAVREK_VALUE_LIST(MColorList, MColor, false)
ZAVREK_VALUE_LIST(MPoint2DList, MPoint2D, true)
ZAVREK_VALUE_LIST(MPoint3DList, MPoint3D, true)
ZAVREK_VALUE_LIST(MRectangleList, MRectangle, true)
ZAVREK_VALUE_LIST(MVersionList, MVersion, false)

#undef ZAVREK_VALUE_LIST

} // namespace NReflection
