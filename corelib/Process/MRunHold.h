#pragma once

#include <memory>

namespace NProcess {

// What a run holds for the runs of its parts: the pictures that every band of a frame reads, say, which the
// frame's run reads once for all of its bands. The run that makes one hands it to the runs of its parts
// through their contexts (MOperationContext::setRunHold), and a context made for a step of a run is given
// its run's; what it holds goes once the run and the runs it was handed to let go of it. The core names
// nothing that is held: a library above it derives what it holds, and the parts cast it back
// (std::dynamic_pointer_cast).
class MRunHold
{
public:
    using Shared = std::shared_ptr<MRunHold>;

    virtual ~MRunHold();
    MRunHold(const MRunHold&) = delete;
    MRunHold& operator=(const MRunHold&) = delete;

protected:
    MRunHold() = default;
};

} // namespace NProcess
