#pragma once

#include "Reflection/MCollection.h"
#include "Reflection/MEntity.h"

namespace NReflection {

class MPackageVector;

#define MComponent_FIELDS(F, C)                                                                              \
    F(C, WEAK, Product, MProduct)                                                                            \
    F(C, OBJECT, Packages, MPackageVector)

// A named part of a product. Every package names its component when it is named itself and joins the
// component's package list; the component refers to its product only weakly.
class MComponent : public MEntity
{
    ZAVREK_CLASS(MComponent, MEntity, MComponent_FIELDS)

public:
    bool initialize() override;

    // Appends the package to the package list (which becomes its owner); an empty package changes
    // nothing. Answers true.
    bool addPackage(const std::shared_ptr<MPackage>& package);
};

using MComponentCollectionBase = MCollection<MString, MComponent>;

// Components keyed by component name, in the order they were added.
class MComponentCollection : public MComponentCollectionBase
{
    ZAVREK_CLASS(MComponentCollection, MComponentCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
