/*
 * Defines the package class, whose type definition step registers nothing and reports success.
 */
#include "ImagePaintUi/PImagePaintUi.h"

#include "Reflection/ClassDefinition.h"

namespace NImage {

ZAVREK_DEFINE_PACKAGE_CLASS(PImagePaintUi, "ZavrekImageCore")

bool PImagePaintUi::defineTypes(const std::shared_ptr<NReflection::MRuntime>&)
{
    return true;
}

} // namespace NImage
