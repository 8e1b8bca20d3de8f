// The start-up definition of the base types and the core packages, in their fixed order. It lives in the
// highest folder of the core, as the packages it names lie in every folder of the core; the rest of the
// object factory is part of the object model.

#include "Reflection/MObjectFactory.h"

#include "Process/PProcess.h"
#include "Reflection/MBitField.h"
#include "Reflection/MCompound.h"
#include "Reflection/MEntity.h"
#include "Reflection/MReflector.h"
#include "Runtime/MRuntime.h"
#include "Runtime/PContainer.h"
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
    // PCore comes here.
    NProcess::PProcess::definePackage(runtime, true);
    // PCommand, PModel, PModelProcess and PProcessCommand follow here, in this order.
    return true;
}

} // namespace NReflection
