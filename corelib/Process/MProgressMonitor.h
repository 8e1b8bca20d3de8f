#pragma once

#include "Process/IProgressMonitor.h"
#include "Reflection/MCollection.h"
#include "Reflection/MCompound.h"
#include "Reflection/MIndex.h"
#include "Reflection/MVector.h"

namespace NProcess {

// The monitor that does nothing; monitors of the user interface derive from it.
class MProgressMonitor : public NReflection::MCompound, public IProgressMonitor
{
    ZAVREK_CLASS(MProgressMonitor, NReflection::MCompound, ZAVREK_NO_FIELDS)

public:
    void emitProgressInitialized(const std::shared_ptr<MProgressIndicator>&) override {}
    void emitProgressChanged(const std::shared_ptr<MProgressIndicator>&) override {}
    void emitProgressCompleted(const std::shared_ptr<MProgressIndicator>&) override {}
    void emitProgressAborted(const std::shared_ptr<MProgressIndicator>&) override {}
};

using MProgressMonitorVectorBase = NReflection::MVector<MProgressMonitor>;

class MProgressMonitorVector : public MProgressMonitorVectorBase
{
    ZAVREK_CLASS(MProgressMonitorVector, MProgressMonitorVectorBase, ZAVREK_NO_FIELDS)
};

using MProgressMonitorCollectionBase = NReflection::MCollection<NReflection::MIndex, MProgressMonitor>;

// Progress monitors under index keys, in the order they were filed.
class MProgressMonitorCollection : public MProgressMonitorCollectionBase
{
    ZAVREK_CLASS(MProgressMonitorCollection, MProgressMonitorCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NProcess
