#pragma once

#include "Media/MMediaFile.h"
#include "Reflection/MCollection.h"
#include "Reflection/MIndex.h"
#include "Reflection/MVector.h"

namespace NMedia {

// Lists of media that travel as one reflected value: a command's result, a factory's answer, or an object
// made by type name. They add no behaviour to their templates; each is a direct subtype of "MContainer".

using MMediaVectorBase = NReflection::MVector<MMedia>;

class MMediaVector : public MMediaVectorBase
{
    ZAVREK_CLASS(MMediaVector, MMediaVectorBase, ZAVREK_NO_FIELDS)
};

using MMediaFileVectorBase = NReflection::MVector<MMediaFile>;

class MMediaFileVector : public MMediaFileVectorBase
{
    ZAVREK_CLASS(MMediaFileVector, MMediaFileVectorBase, ZAVREK_NO_FIELDS)
};

using MMediaCollectionBase = NReflection::MCollection<NReflection::MIndex, MMedia>;

class MMediaCollection : public MMediaCollectionBase
{
    ZAVREK_CLASS(MMediaCollection, MMediaCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NMedia
