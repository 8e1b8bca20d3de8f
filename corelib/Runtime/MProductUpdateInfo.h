#pragma once

#include "Reflection/MEntity.h"
#include "Reflection/MString.h"
#include "Reflection/MVersion.h"

namespace NReflection {

#define MProductUpdateInfo_FIELDS(F, C)                                                                      \
    F(C, SCALAR, ProductName, MString)                                                                       \
    F(C, SCALAR, ProductVersion, MVersion)                                                                   \
    F(C, SCALAR, ProductPlatform, MString)                                                                   \
    F(C, SCALAR, ProductChangeLog, MString)

// What the maker's web site offers for one product, major version and platform: the name of the product,
// the version and platform word of the offered build, and its change log for the user (rich text, or the
// address of such a page). A new record has every field unset.
class MProductUpdateInfo : public MEntity
{
    ZAVREK_CLASS(MProductUpdateInfo, MEntity, MProductUpdateInfo_FIELDS)
};

} // namespace NReflection
