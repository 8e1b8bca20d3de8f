#include "Media/MMedia.h"

#include "Reflection/ClassDefinition.h"

namespace NMedia {

ZAVREK_DEFINE_CLASS(MMedia, "MEntity", ZAVREK_NO_FIELDS)

bool MMedia::initialize()
{
    MEntity::initialize();
    if (!getUUID())
        setUUID(NReflection::MUUID::Create());
    return true;
}

} // namespace NMedia
