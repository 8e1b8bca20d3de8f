/*
 * Registers the vector type of the property pages as translatable, with a tab widget to show it,
 * and holds its destructor.
 */
#include "ImageOperation/MImageObjectProperties.h"

#include "Reflection/ClassDefinition.h"

namespace NImage {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MImageObjectProperties, "MObjectVector", ZAVREK_NO_FIELDS, type->setIsTranslatable(true);
                    type->setDecoration(Attribute::UIWidget, MString::Create(std::string("WTabWidget")));)

MImageObjectProperties::~MImageObjectProperties() = default;

} // namespace NImage
