/*
 * Registers the action descriptor for reading several folders and supplies UiOpenDirs for it.
 */
#include "CoreUi/WOpenDirs.h"

#include "CoreUi/UiOpenDirs.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

ZAVREK_DEFINE_CLASS(WOpenDirs, "WAction", ZAVREK_NO_FIELDS)

UiAction* WOpenDirs::newQAction()
{
    return new UiOpenDirs();
}

} // namespace CoreUi
