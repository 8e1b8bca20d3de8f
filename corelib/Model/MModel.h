#pragma once

#include "Model/MModelEntity.h"
#include "Reflection/MCollection.h"
#include "Reflection/MVector.h"

namespace NModel {

// The project: the root of one document tree, to which its items refer back weakly.
class MModel : public MModelEntity
{
    ZAVREK_CLASS(MModel, MModelEntity, ZAVREK_NO_FIELDS)
};

using MModelVectorBase = NReflection::MVector<MModel>;

// The open projects of an application, in the order they were opened.
class MModelVector : public MModelVectorBase
{
    ZAVREK_CLASS(MModelVector, MModelVectorBase, ZAVREK_NO_FIELDS)
};

using MModelCollectionBase = NReflection::MCollection<NReflection::MString, MModel>;

// Projects under text keys; letter case counts.
class MModelCollection : public MModelCollectionBase
{
    ZAVREK_CLASS(MModelCollection, MModelCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NModel
