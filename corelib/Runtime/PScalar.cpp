/*
 * Files the scalar types with the PScalar package: the base first, then the single values, then
 * the lists. One TypeFiler serves the whole list, the runtime argument is not used, and the result
 * is always true.
 */
#include "Runtime/PScalar.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MColor.h"
#include "Reflection/MDouble.h"
#include "Reflection/MFloat.h"
#include "Reflection/MIndex.h"
#include "Reflection/MInteger.h"
#include "Reflection/MLong.h"
#include "Reflection/MPoint2D.h"
#include "Reflection/MPointer.h"
#include "Reflection/MRectangle.h"
#include "Reflection/MScalar.h"
#include "Reflection/MSize.h"
#include "Reflection/MString.h"
#include "Reflection/MStringList.h"
#include "Reflection/MUUID.h"
#include "Reflection/MValueList.h"
#include "Reflection/MVersion.h"

namespace NReflection {

ZAVREK_DEFINE_PACKAGE_CLASS(PScalar, "ZavrekCore")

bool PScalar::defineTypes(const std::shared_ptr<MRuntime>&)
{
    TypeFiler filer(packageObject());
    // MScalar first: every other scalar names it as its parent.
    filer.file(MScalar::Class());
    // A new scalar belongs in this group, after MScalar and before the lists.
    filer.file(MString::Class());
    filer.file(MIndex::Class());
    filer.file(MUUID::Class());
    filer.file(MBoolean::Class());
    filer.file(MInteger::Class());
    filer.file(MLong::Class());
    filer.file(MSize::Class());
    filer.file(MFloat::Class());
    filer.file(MDouble::Class());
    filer.file(MPointer::Class());
    filer.file(MColor::Class());
    filer.file(MPoint2D::Class());
    filer.file(MRectangle::Class());
    filer.file(MVersion::Class());
    // The list scalars start here and mostly follow the order of the single values above. MUUID
    // and MPointer have no list here, while MPoint3DList is filed without its element type.
    filer.file(MStringList::Class());
    filer.file(MIndexListScalar::Class());
    filer.file(MBooleanList::Class());
    filer.file(MIntegerList::Class());
    filer.file(MLongList::Class());
    filer.file(MSizeList::Class());
    filer.file(MFloatList::Class());
    filer.file(MDoubleList::Class());
    filer.file(MColorList::Class());
    filer.file(MPoint2DList::Class());
    filer.file(MPoint3DList::Class());
    filer.file(MRectangleList::Class());
    filer.file(MVersionList::Class());
    // MPoint3D itself belongs to no package.
    return true;
}

} // namespace NReflection
