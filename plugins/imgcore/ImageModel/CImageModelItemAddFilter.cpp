/*
 * Names "MImageFilter" as the operation type for the inherited add command, which does the rest of
 * the work itself.
 */
#include "ImageModel/CImageModelItemAddFilter.h"

#include "ImageModel/ImageCommandTypes.h"
#include "Reflection/ClassDefinition.h"

namespace NProcess {

ZAVREK_DEFINE_CLASS(CImageModelItemAddFilter, "CModelItemAddOperation", ZAVREK_NO_FIELDS,
                    NImage::defineImageItemCommand(type, "Effects");)

std::string CImageModelItemAddFilter::getOperationTypeName()
{
    return "MImageFilter";
}

} // namespace NProcess
