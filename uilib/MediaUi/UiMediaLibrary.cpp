/*
 * Makes the media library tree use WMediaItem for its item rows.
 */
#include "MediaUi/UiMediaLibrary.h"

#include "MediaUi/WMediaItem.h"

namespace MediaUi {

std::shared_ptr<NReflection::MType> UiMediaLibrary::getItemWidgetClass()
{
    return WMediaItem::Class();
}

} // namespace MediaUi
