/*
 * Defines the runtime types of the value lists, all with "MScalar" as registered parent and no
 * fields. The index list spells out its Class() function, while the others leave theirs to the
 * macro.
 */
#include "Reflection/MValueList.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

// The index list's C++ name differs from its type name, so its type is built by hand.
std::shared_ptr<MType> MIndexListScalar::Class()
{
    static std::shared_ptr<MType> type;
    static std::atomic<bool> ready{false};
    // Once the flag is set, later calls return here without reaching buildClass; the acquire load
    // makes writes that preceded its release visible.
    if (ready.load(std::memory_order_acquire))
        return type;
    return MObjectFactory::buildClass(type, ready, "MIndexList", "MScalar", &MScalar::Class,
                                      &MIndexListScalar::private_create,
                                      &MIndexListScalar::defineClassFields);
}

// Empty as the list has no fields, but buildClass is given its address, so it must exist.
void MIndexListScalar::defineClassFields(const std::shared_ptr<MType>&) {}

ZAVREK_DEFINE_CLASS(MIntegerList, "MScalar", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(MLongList, "MScalar", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(MSizeList, "MScalar", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(MFloatList, "MScalar", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(MDoubleList, "MScalar", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(MBooleanList, "MScalar", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(MColorList, "MScalar", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(MPoint2DList, "MScalar", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(MPoint3DList, "MScalar", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(MRectangleList, "MScalar", ZAVREK_NO_FIELDS)
ZAVREK_DEFINE_CLASS(MVersionList, "MScalar", ZAVREK_NO_FIELDS)

} // namespace NReflection
