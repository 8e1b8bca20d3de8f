/*
 * Defines the command's type, described as "Effects" and associated with MImageObject, and answers
 * MImageFilter when the add-operation base asks for its operation type name.
 */
#include "ImagePaint/CImageObjectAddFilter.h"

#include "ImagePaint/ObjectFields.h"
#include "Reflection/ClassDefinition.h"

namespace NProcess {

ZAVREK_DEFINE_CLASS(CImageObjectAddFilter, "CAddSubOperation", ZAVREK_NO_FIELDS,
                    NImage::ObjectFields::describe(type, "Effects", std::string());
                    type->addBidirectionalAssociate(std::string("MImageObject"));)

std::string CImageObjectAddFilter::getOperationTypeName()
{
    return "MImageFilter";
}

} // namespace NProcess
