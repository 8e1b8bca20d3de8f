#include "Reflection/MReflector.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MReflector, "MEntity", ZAVREK_NO_FIELDS)

bool MReflector::initialize()
{
    MEntity::initialize();
    setIsTransactionable(false);
    setNotifyAll(false);
    setAcceptNotifications(false);
    // Stored directly: type records run this while the registry is still being built, before their own
    // type exists to answer the field look-ups of the setter protocol.
    auto* record = getPrivateMReflector();
    if (!record->UUID) {
        record->UUID = MUUID::Create();
        record->UUID->setOwner(shared_from_this());
    }
    return true;
}

} // namespace NReflection
