// The start-up definition of the base types and the core packages, in their fixed order. It lives in the
// highest folder of the core, as the packages it names lie in every folder of the core; the rest of the
// object factory is part of the object model.

#include "Reflection/MObjectFactory.h"

#include "Command/PCommand.h"
#include "Command/PModel.h"
#include "Command/PProcessCommand.h"
#include "Model/MOperationPresetCollections.h"
#include "Model/PModelProcess.h"
#include "Process/MOperationTask.h"
#include "Process/MTask.h"
#include "Process/PProcess.h"
#include "Reflection/MBitField.h"
#include "Reflection/MCompound.h"
#include "Reflection/MEntity.h"
#include "Reflection/MReflector.h"
#include "Runtime/MRuntime.h"
#include "Runtime/PContainer.h"
#include "Runtime/PCore.h"
#include "Runtime/PDecorator.h"
#include "Runtime/PReflection.h"
#include "Runtime/PScalar.h"
#include "Runtime/PTransaction.h"

namespace NReflection {

bool MObjectFactory::defineTypes(const std::shared_ptr<MRuntime>& given)
{
    const bool saved = MRuntime::notificationsEnabled();
    // Making the runtime switches notifications on; the caller's setting is the one kept.
    const auto runtime = given ? given : MRuntime::Singleton();
    MRuntime::enableNotifications(false);
    MObject::Class();
    MObjectBitField::Class();
    MContainer::Class();
    MCompound::Class();
    MEntity::Class();
    MReflector::Class();
    MRuntime::enableNotifications(saved);
    // Each package finds the parents of its types among the base types and the packages before it.
    PScalar::definePackage(runtime, true);
    PDecorator::definePackage(runtime, true);
    PReflection::definePackage(runtime, true);
    PContainer::definePackage(runtime, true);
    PTransaction::definePackage(runtime, true);
    NCore::PCore::definePackage(runtime, true);
    NProcess::PProcess::definePackage(runtime, true);
    NCommand::PCommand::definePackage(runtime, true);
    NModel::PModel::definePackage(runtime, true);
    NProcess::PModelProcess::definePackage(runtime, true);
    NProcess::PProcessCommand::definePackage(runtime, true);
    // Types of no package, built here all the same: the frame processes and the task queue make them on
    // worker threads, and a registry complete after start-up is only ever read.
    NProcess::MTaskVector::Class();
    NProcess::MOperationTaskVector::Class();
    NProcess::MOperationPresetTree::Class();
    return true;
}

} // namespace NReflection
