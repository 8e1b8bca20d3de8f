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

    // A change of the media object itself (its name, for one) rebuilds the row: the library does not
    // relay changes of plain values inside its media, so the tree does not hear of them.
    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace MediaUi
