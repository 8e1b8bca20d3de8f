#pragma once

#include "CoreUi/WTreeWidget.h"

namespace NMedia {
class MMediaLibrary;
}

namespace MediaUi {

// The descriptor of a project's media library shown as a tree: folder rows and media rows under the
// library's media-objects folder.
class WMediaLibrary : public CoreUi::WTreeWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WMediaLibrary, CoreUi::WTreeWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NMedia::MMediaLibrary> getMediaLibrary();
    std::shared_ptr<NReflection::IContainer> getContainer() override;
    MObject::Shared getParentOf(const MObject::Shared& item) override;

protected:
    CoreUi::UiContainerWidget* newUiContainerWidget() override;
};

} // namespace MediaUi
