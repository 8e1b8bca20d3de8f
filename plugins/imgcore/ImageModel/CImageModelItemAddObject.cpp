/*
 * Names "MImageObject" as the operation type for the inherited add command, which does the rest of
 * the work itself.
 */
#include "ImageModel/CImageModelItemAddObject.h"

#include "ImageModel/ImageCommandTypes.h"
#include "Reflection/ClassDefinition.h"

namespace NProcess {

ZAVREK_DEFINE_CLASS(CImageModelItemAddObject, "CModelItemAddOperation", ZAVREK_NO_FIELDS,
                    NImage::defineImageItemCommand(type, "Objects");)

std::string CImageModelItemAddObject::getOperationTypeName()
{
    return "MImageObject";
}

} // namespace NProcess
