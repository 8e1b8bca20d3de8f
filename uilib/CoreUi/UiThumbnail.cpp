/*
 * Ties a preview widget to its descriptor both ways, writing the back link only when it differs.
 */
#include "CoreUi/UiThumbnail.h"

namespace CoreUi {

UiThumbnail::~UiThumbnail()
{
    m_thumbnail.reset();
}

void UiThumbnail::setThumbnail(const WThumbnail::Shared& thumbnail)
{
    m_thumbnail = thumbnail;
    if (thumbnail && thumbnail->getQObject() != this)
        thumbnail->setQObject(this);
}

} // namespace CoreUi
