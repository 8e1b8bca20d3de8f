/*
 * Registers the frame class of image documents and reports MImage as the type of its data.
 */
#include "ImageModel/MImageDocumentFrame.h"

#include "Media/MImage.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_CLASS(MImageDocumentFrame, "MDocumentFrame", ZAVREK_NO_FIELDS)

std::shared_ptr<NReflection::MType> MImageDocumentFrame::getDataType()
{
    return NMedia::MImage::Class();
}

} // namespace NImage
