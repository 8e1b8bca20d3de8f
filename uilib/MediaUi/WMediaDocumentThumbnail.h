#pragma once

#include "CoreUi/WThumbnail.h"

namespace MediaUi {

// The descriptor of the thumbnail of a media document or media object; media documents name it as
// their thumbnail widget.
class WMediaDocumentThumbnail : public CoreUi::WThumbnail
{
    Q_OBJECT
    ZAVREK_CLASS(WMediaDocumentThumbnail, CoreUi::WThumbnail, ZAVREK_NO_FIELDS)

protected:
    QObject* newQThumbnail() override;
};

} // namespace MediaUi
