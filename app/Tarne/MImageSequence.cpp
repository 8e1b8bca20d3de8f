/*
 * Defines the reflected class on top of MDocumentComposition, adding no fields.
 */
#include "Tarne/MImageSequence.h"

#include "Reflection/ClassDefinition.h"

namespace NModel {

ZAVREK_DEFINE_CLASS(MImageSequence, "MDocumentComposition", ZAVREK_NO_FIELDS)

} // namespace NModel
