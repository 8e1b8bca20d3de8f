/*
 * Registers the several-files descriptor under WOpenFile and supplies UiOpenFiles in place of
 * UiOpenFile.
 */
#include "CoreUi/WOpenFiles.h"

#include "CoreUi/UiOpenFiles.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

ZAVREK_DEFINE_CLASS(WOpenFiles, "WOpenFile", ZAVREK_NO_FIELDS)

UiAction* WOpenFiles::newQAction()
{
    return new UiOpenFiles();
}

} // namespace CoreUi
