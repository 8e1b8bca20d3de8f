/*
 * Registers the monitor class and its two containers, and casts reflected objects to the monitor
 * interface at run time.
 */
#include "Process/MProgressMonitor.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MProgressMonitor, "MCompound", ZAVREK_NO_FIELDS)

ZAVREK_DEFINE_CONTAINER_CLASS(MProgressMonitorVector)
ZAVREK_DEFINE_CONTAINER_CLASS(MProgressMonitorCollection)

IProgressMonitor& IProgressMonitor::Cast(MObject& object)
{
    // A reference cannot be null, so an object that is no monitor throws std::bad_cast here; the
    // pointer casts below answer null instead.
    return dynamic_cast<IProgressMonitor&>(object);
}

IProgressMonitor* IProgressMonitor::Cast(MObject* object)
{
    return dynamic_cast<IProgressMonitor*>(object);
}

std::shared_ptr<IProgressMonitor> IProgressMonitor::Cast(const std::shared_ptr<MObject>& object)
{
    return std::dynamic_pointer_cast<IProgressMonitor>(object);
}

} // namespace NProcess
