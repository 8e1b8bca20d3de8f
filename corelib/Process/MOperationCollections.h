#pragma once

#include "Process/MOperation.h"
#include "Process/MOperationDescriptor.h"
#include "Process/MOperationSequence.h"
#include "Reflection/MCollection.h"
#include "Reflection/MIndex.h"
#include "Reflection/MVector.h"

namespace NProcess {

// The typed containers of operations, sequences and descriptors that no field names: index-keyed
// collections list their items in insertion order, whatever the order of their keys.

using MOperationCollectionBase = NReflection::MCollection<NReflection::MIndex, MOperation>;

class MOperationCollection : public MOperationCollectionBase
{
    ZAVREK_CLASS(MOperationCollection, MOperationCollectionBase, ZAVREK_NO_FIELDS)
};

using MOperationSequenceVectorBase = NReflection::MVector<MOperationSequence>;

class MOperationSequenceVector : public MOperationSequenceVectorBase
{
    ZAVREK_CLASS(MOperationSequenceVector, MOperationSequenceVectorBase, ZAVREK_NO_FIELDS)
};

using MOperationSequenceCollectionBase = NReflection::MCollection<NReflection::MIndex, MOperationSequence>;

class MOperationSequenceCollection : public MOperationSequenceCollectionBase
{
    ZAVREK_CLASS(MOperationSequenceCollection, MOperationSequenceCollectionBase, ZAVREK_NO_FIELDS)
};

using MOperationDescriptorCollectionBase =
    NReflection::MCollection<NReflection::MIndex, MOperationDescriptor>;

class MOperationDescriptorCollection : public MOperationDescriptorCollectionBase
{
    ZAVREK_CLASS(MOperationDescriptorCollection, MOperationDescriptorCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NProcess
