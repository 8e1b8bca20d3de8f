#pragma once

#include "CoreUi/WEntityWidget.h"

namespace NMedia {
class MMedia;
}

namespace MediaUi {

// The descriptor of one media row of the media library tree.
class WMediaItem : public CoreUi::WEntityWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WMediaItem, CoreUi::WEntityWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NMedia::MMedia> getMedia();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace MediaUi
