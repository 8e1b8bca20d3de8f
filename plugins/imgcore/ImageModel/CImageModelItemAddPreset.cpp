/*
 * Passes on the variants found by the base class and turns a null result into an empty vector, so
 * callers can loop without a check.
 */
#include "ImageModel/CImageModelItemAddPreset.h"

#include "ImageModel/ImageCommandTypes.h"
#include "Reflection/ClassDefinition.h"

namespace NProcess {

ZAVREK_DEFINE_CLASS(CImageModelItemAddPreset, "CModelItemAddPreset", ZAVREK_NO_FIELDS,
                    NImage::defineImageItemCommand(type, "Presets");)

std::shared_ptr<NCommand::MCommandVector> CImageModelItemAddPreset::getCommandVariants()
{
    auto variants = CModelItemAddPreset::getCommandVariants();
    return variants ? variants : NCommand::MCommandVector::Create();
}

} // namespace NProcess
