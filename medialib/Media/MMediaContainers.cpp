/*
 * Defines the reflected classes of the three media containers through one local macro, which gives
 * each the parent name "MContainer", its own private_create and no fields.
 */
#include "Media/MMediaContainers.h"

#include "Reflection/ClassDefinition.h"

namespace NMedia {

#define ZAVREK_DEFINE_MEDIA_CONTAINER(Cls)                                                                   \
    ZAVREK_DEFINE_CLASS_WITH(Cls, "MContainer", &NReflection::MContainer::Class, &Cls::private_create,       \
                             ZAVREK_NO_FIELDS)

ZAVREK_DEFINE_MEDIA_CONTAINER(MMediaVector)
ZAVREK_DEFINE_MEDIA_CONTAINER(MMediaFileVector)
ZAVREK_DEFINE_MEDIA_CONTAINER(MMediaCollection)

} // namespace NMedia
