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
#include "Reflection/MUUID.h"
#include "Reflection/MVersion.h"

namespace NReflection {

ZAVREK_DEFINE_PACKAGE_CLASS(PScalar, "ZavrekCore")

bool PScalar::defineTypes(const std::shared_ptr<MRuntime>&)
{
    TypeFiler filer(packageObject());
    // MScalar first: every other scalar names it as its parent.
    filer.file(MScalar::Class());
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
    // The list scalars follow here, in this order: MStringList, MIndexList, MBooleanList, MIntegerList,
    // MLongList, MSizeList, MFloatList, MDoubleList, MColorList, MPoint2DList, MPoint3DList,
    // MRectangleList, MVersionList. MPoint3D belongs to no package.
    return true;
}

} // namespace NReflection
