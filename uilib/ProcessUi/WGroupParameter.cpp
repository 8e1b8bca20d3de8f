/*
 * Defines the group editors' common base type, flagged abstract in the reflection data and tied to
 * no parameter class; derived classes add that association.
 */
#include "ProcessUi/WGroupParameter.h"

#include "ProcessUi/UiGroupParameter.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MType.h"

namespace ProcessUi {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(WGroupParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);)

CoreUi::UiWidget* WGroupParameter::newQWidget()
{
    return new UiGroupParameter();
}

} // namespace ProcessUi
