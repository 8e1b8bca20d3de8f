#pragma once

#include "Runtime/MPackage.h"

namespace NProcess {

// The types of the processing layer: progress, runnables, tasks, processes and their controllers, the
// task queue, curves and splines and every parameter class. The operation classes and the types of
// documents and compositions are the model-process package's.
class PProcess : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PProcess)
};

} // namespace NProcess
