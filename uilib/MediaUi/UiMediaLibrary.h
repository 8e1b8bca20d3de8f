#pragma once

#include "CoreUi/UiTreeWidget.h"
#include "MediaUi/WMediaLibrary.h"

namespace MediaUi {

// The media library tree: the tree container with a media row for every item that is not a folder.
class UiMediaLibrary : public CoreUi::UiTreeWidget
{
    Q_OBJECT

public:
    explicit UiMediaLibrary(QWidget* parent = nullptr) : CoreUi::UiTreeWidget(parent) {}

    std::shared_ptr<NReflection::MType> getItemWidgetClass() override;
};

} // namespace MediaUi
