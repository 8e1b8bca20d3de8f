/*
 * Ties the descriptor of a media row to its Qt widget and reports changes of the row's media
 * object.
 */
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

bool WMediaItem::handleChange(const MObject::Shared& source, const MObject::Shared&, const std::string&,
                              const MObject::Shared&)
{
    auto media = getDataObject();
    // Compared by identity. The null test matters for a row without data, where a null source
    // would otherwise count as a match.
    if (!source || source != media)
        return false;
    emitObjectChanged(media);
    return true;
}

} // namespace MediaUi
