#pragma once

#include "CoreUi/WEntityWidget.h"

namespace CoreUi {

// The row of a directory in trees: a small icon and the directory's label in bold.
class WDirectoryItemWidget : public WEntityWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WDirectoryItemWidget, WEntityWidget, ZAVREK_NO_FIELDS)

protected:
    UiWidget* newQWidget() override;
};

} // namespace CoreUi
