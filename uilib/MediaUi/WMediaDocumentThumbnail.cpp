/*
 * Registers the thumbnail's descriptor class under WThumbnail and creates the Qt widget that
 * renders and paints it.
 */
#include "MediaUi/WMediaDocumentThumbnail.h"

#include "MediaUi/UiMediaDocumentThumbnail.h"
#include "Reflection/ClassDefinition.h"

namespace MediaUi {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(WMediaDocumentThumbnail, "WThumbnail", ZAVREK_NO_FIELDS)

QObject* WMediaDocumentThumbnail::newQThumbnail()
{
    return new UiMediaDocumentThumbnail();
}

} // namespace MediaUi
