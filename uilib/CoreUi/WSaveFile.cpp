#include "CoreUi/WSaveFile.h"

#include "CoreUi/UiSaveFile.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

ZAVREK_DEFINE_CLASS(WSaveFile, "WAction", ZAVREK_NO_FIELDS)

UiAction* WSaveFile::newQAction()
{
    return new UiSaveFile();
}

} // namespace CoreUi
