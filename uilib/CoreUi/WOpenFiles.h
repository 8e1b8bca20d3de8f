#pragma once

#include "CoreUi/WOpenFile.h"

namespace CoreUi {

// The action of the commands that read several files.
class WOpenFiles : public WOpenFile
{
    Q_OBJECT
    ZAVREK_CLASS(WOpenFiles, WOpenFile, ZAVREK_NO_FIELDS)

protected:
    UiAction* newQAction() override;
};

} // namespace CoreUi
