/*
 * Registers the vector of an image document's property objects as translatable and names
 * "WTabWidget" as the widget that presents it.
 */
#include "ImageModel/MImageDocumentPropertyVector.h"

#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"

namespace NImage {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MImageDocumentPropertyVector, "MObjectVector", ZAVREK_NO_FIELDS,
                    type->setIsTranslatable(true);
                    type->setDecoration(Attribute::UIWidget, MString::Create(std::string("WTabWidget")));)

} // namespace NImage
