/*
 * Registers CProcess as a field-free type under MCommand and decorates it with the UI action
 * "WAction".
 */
#include "Command/CProcess.h"

#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

namespace NCommand {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(CProcess, "MCommand", ZAVREK_NO_FIELDS,
                    type->setDecoration(Attribute::UIAction, MString::Create("WAction"));)

} // namespace NCommand
