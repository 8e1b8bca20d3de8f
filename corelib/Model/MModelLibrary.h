#pragma once

#include "Model/MModelEntity.h"
#include "Reflection/MCollection.h"
#include "Reflection/MIndex.h"
#include "Reflection/MVector.h"

namespace NModel {

class MModel;

#define MModelLibrary_FIELDS(F, C) F(C, WEAK, Model, MModel)

// The base of every library that belongs to a model (operation libraries, the preset library, the media
// library). The model is referred to weakly: a library never keeps its model alive.
class MModelLibrary : public MModelEntity
{
    ZAVREK_CLASS(MModelLibrary, MModelEntity, MModelLibrary_FIELDS)
};

using MModelLibraryVectorBase = NReflection::MVector<MModelLibrary>;

class MModelLibraryVector : public MModelLibraryVectorBase
{
    ZAVREK_CLASS(MModelLibraryVector, MModelLibraryVectorBase, ZAVREK_NO_FIELDS)
};

using MModelLibraryCollectionBase = NReflection::MCollection<NReflection::MIndex, MModelLibrary>;

// Libraries under number keys; a text key is read as a number.
class MModelLibraryCollection : public MModelLibraryCollectionBase
{
    ZAVREK_CLASS(MModelLibraryCollection, MModelLibraryCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NModel
