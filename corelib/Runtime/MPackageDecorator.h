#pragma once

#include "Reflection/MContainerDecorator.h"
#include "Reflection/MInfoDecorator.h"
#include "Reflection/MObjectDecorator.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MUIDecorator.h"

namespace NReflection {

#define MPackageInfo_FIELDS(F, C)                                                                            \
    F(C, SCALAR, Category, MString)                                                                          \
    F(C, SCALAR, Version, MString)                                                                           \
    F(C, SCALAR, Provider, MString)

// The Info group of a package: what kind of package it is, its version as text, and who provides it.
class MPackageInfo : public MInfoDecorator
{
    ZAVREK_CLASS(MPackageInfo, MInfoDecorator, MPackageInfo_FIELDS)
};

// The UI group of a package: the UI group's attributes under the package's own type.
class MPackageUIDecorator : public MUIDecorator
{
    ZAVREK_CLASS(MPackageUIDecorator, MUIDecorator, ZAVREK_NO_FIELDS)
};

// The names of the packages a package depends on; no type of this name is registered.
using MPackageNameVector = MStringVector;

#define MPackageDecorator_FIELDS(F, C)                                                                       \
    F(C, OBJECT, Dependencies, MPackageNameVector)                                                           \
    F(C, OBJECT, Info, MPackageInfo)                                                                         \
    F(C, OBJECT, UI, MPackageUIDecorator)                                                                    \
    F(C, OBJECT, Types, MContainerDecoratorCollection)

// The decorator every package carries. "Info" and "UI" are declared again with the package's own
// group types, so the package's Info and UI keys lead to them; "Constraint" and "Custom" are the
// object decorator's.
class MPackageDecorator : public MObjectDecorator
{
    ZAVREK_CLASS(MPackageDecorator, MObjectDecorator, MPackageDecorator_FIELDS)
};

} // namespace NReflection
