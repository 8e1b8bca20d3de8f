/*
 * Gives the reflected checkable action its Qt counterpart: the newQAction override supplies a
 * UiCheckableAction.
 */
#include "CoreUi/WCheckableAction.h"

#include "CoreUi/UiCheckableAction.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

ZAVREK_DEFINE_CLASS(WCheckableAction, "WAction", ZAVREK_NO_FIELDS)

UiAction* WCheckableAction::newQAction()
{
    return new UiCheckableAction();
}

} // namespace CoreUi
