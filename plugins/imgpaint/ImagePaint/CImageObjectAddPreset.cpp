#include "ImagePaint/CImageObjectAddPreset.h"

#include "ImagePaint/OImageObject.h"
#include "ImagePaint/ObjectFields.h"
#include "Reflection/ClassDefinition.h"

namespace NProcess {

// The image layer's type is defined first, so that the association finds it.
ZAVREK_DEFINE_CLASS(CImageObjectAddPreset, "CAddSubOperationPreset", ZAVREK_NO_FIELDS,
                    NImage::OImageObject::Class();
                    NImage::ObjectFields::describe(type, "Presets", std::string());
                    type->addBidirectionalAssociate(std::string("OImageObject"));)

} // namespace NProcess
