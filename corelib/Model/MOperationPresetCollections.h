#pragma once

#include "Model/MOperationPreset.h"
#include "Reflection/MCollection.h"
#include "Reflection/MIndex.h"
#include "Reflection/MString.h"
#include "Reflection/MTree.h"
#include "Reflection/MVector.h"

namespace NProcess {

using MOperationPresetVectorBase = NReflection::MVector<MOperationPreset>;

class MOperationPresetVector : public MOperationPresetVectorBase
{
    ZAVREK_CLASS(MOperationPresetVector, MOperationPresetVectorBase, ZAVREK_NO_FIELDS)
};

using MOperationPresetCollectionBase = NReflection::MCollection<NReflection::MIndex, MOperationPreset>;

class MOperationPresetCollection : public MOperationPresetCollectionBase
{
    ZAVREK_CLASS(MOperationPresetCollection, MOperationPresetCollectionBase, ZAVREK_NO_FIELDS)
};

using MOperationPresetTreeBase = NReflection::MTree<NReflection::MString, MOperationPreset>;

// Presets addressed by dotted paths of names: folders are sub-trees, leaves are presets. Folders made on
// the way are trees of this class.
class MOperationPresetTree : public MOperationPresetTreeBase
{
    ZAVREK_CLASS(MOperationPresetTree, MOperationPresetTreeBase, ZAVREK_NO_FIELDS)
};

} // namespace NProcess
