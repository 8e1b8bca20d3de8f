#include "MediaUi/WMediaItem.h"

#include "Media/MMedia.h"
#include "MediaUi/UiMediaItem.h"
#include "Reflection/ClassDefinition.h"

namespace MediaUi {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(WMediaItem, "WEntityWidget", ZAVREK_NO_FIELDS)

CoreUi::UiWidget* WMediaItem::newQWidget()
{
    return new UiMediaItem();
}

std::shared_ptr<NMedia::MMedia> WMediaItem::getMedia()
{
    return NMedia::MMedia::Cast(getDataObject());
}

} // namespace MediaUi
