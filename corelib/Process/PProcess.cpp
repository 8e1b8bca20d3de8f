/*
 * Files the reflected types of the processing layer with their package object. One filer takes
 * them in turn, and each Class() call supplies the type to file. Plain C++ helpers such as
 * MWorkerThread and TaskControl have no Class() and so do not appear.
 */
#include "Process/PProcess.h"

#include "Process/MBooleanParameter.h"
#include "Process/MButtonParameter.h"
#include "Process/MColorParameter.h"
#include "Process/MCubicSpline.h"
#include "Process/MCurve.h"
#include "Process/MCurveParameter.h"
#include "Process/MDirectoryParameter.h"
#include "Process/MDoubleParameter.h"
#include "Process/MFileParameter.h"
#include "Process/MFloatParameter.h"
#include "Process/MGroupParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MLabelParameter.h"
#include "Process/MLinearSpline.h"
#include "Process/MLongParameter.h"
#include "Process/MObjectChoiceParameter.h"
#include "Process/MParameter.h"
#include "Process/MPositionParameter.h"
#include "Process/MProcess.h"
#include "Process/MProcessController.h"
#include "Process/MProgressIndicator.h"
#include "Process/MProgressMonitor.h"
#include "Process/MQuadraticSpline.h"
#include "Process/MRangeParameter.h"
#include "Process/MRectangleParameter.h"
#include "Process/MRunnable.h"
#include "Process/MSizeParameter.h"
#include "Process/MSpline.h"
#include "Process/MStringChoiceParameter.h"
#include "Process/MStringParameter.h"
#include "Process/MTask.h"
#include "Process/MTaskController.h"
#include "Process/MTaskQueue.h"
#include "Process/MTextParameter.h"
#include "Reflection/ClassDefinition.h"

namespace NProcess {

ZAVREK_DEFINE_PACKAGE_CLASS(PProcess, "ZavrekCore")

bool PProcess::defineTypes(const std::shared_ptr<NReflection::MRuntime>&)
{
    // Bound to this package's object, so a type filed through it lands in this package and needs
    // no further naming.
    NReflection::MPackage::TypeFiler filer(packageObject());
    // A class defined through ZAVREK_DEFINE_CLASS builds its type on the first Class() call and
    // answers the same one afterwards, so a type already built as another class's field type is
    // simply fetched here.
    filer.file(MProgressIndicator::Class());
    filer.file(MProgressMonitor::Class());
    // This type and the next have no include of their own above; their declarations arrive with
    // the other headers.
    filer.file(MProgressMonitorVector::Class());
    filer.file(MProgressMonitorCollection::Class());
    filer.file(MRunnable::Class());
    filer.file(MTaskController::Class());
    filer.file(MTask::Class());
    filer.file(MProcess::Class());
    filer.file(MProcessController::Class());
    filer.file(MTaskQueue::Class());
    filer.file(MCurve::Class());
    filer.file(MSpline::Class());
    filer.file(MCubicSpline::Class());
    filer.file(MQuadraticSpline::Class());
    filer.file(MLinearSpline::Class());
    // A new parameter class needs its include above and a line in this run, since nothing here
    // finds classes by itself.
    filer.file(MParameter::Class());
    filer.file(MGroupParameter::Class());
    filer.file(MLabelParameter::Class());
    filer.file(MBooleanParameter::Class());
    filer.file(MIntegerParameter::Class());
    filer.file(MLongParameter::Class());
    filer.file(MFloatParameter::Class());
    filer.file(MDoubleParameter::Class());
    filer.file(MStringParameter::Class());
    filer.file(MTextParameter::Class());
    filer.file(MStringChoiceParameter::Class());
    filer.file(MButtonParameter::Class());
    filer.file(MColorParameter::Class());
    filer.file(MPositionParameter::Class());
    filer.file(MSizeParameter::Class());
    filer.file(MFileParameter::Class());
    filer.file(MDirectoryParameter::Class());
    filer.file(MRangeParameter::Class());
    filer.file(MRectangleParameter::Class());
    filer.file(MObjectChoiceParameter::Class());
    filer.file(MCurveParameter::Class());
    // Reached once every call above has returned; the runtime argument plays no part, hence its
    // missing name.
    return true;
}

} // namespace NProcess
