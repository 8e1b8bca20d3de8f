/*
 * Registers the action descriptor for reading one folder and supplies UiOpenDir for it.
 */
#include "CoreUi/WOpenDir.h"

#include "CoreUi/UiOpenDir.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

ZAVREK_DEFINE_CLASS(WOpenDir, "WAction", ZAVREK_NO_FIELDS)

UiAction* WOpenDir::newQAction()
{
    return new UiOpenDir();
}

} // namespace CoreUi
