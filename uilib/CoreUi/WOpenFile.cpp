/*
 * Registers the action descriptor for reading one file and supplies UiOpenFile for it.
 */
#include "CoreUi/WOpenFile.h"

#include "CoreUi/UiOpenFile.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

ZAVREK_DEFINE_CLASS(WOpenFile, "WAction", ZAVREK_NO_FIELDS)

UiAction* WOpenFile::newQAction()
{
    return new UiOpenFile();
}

} // namespace CoreUi
