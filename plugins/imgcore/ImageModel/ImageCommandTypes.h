#pragma once

#include "Reflection/MType.h"

namespace NImage {

// The type steps of the commands offered on image documents and image assemblies: label and description,
// the two-way association with both types, and a clear abstract bit (the core's templates set it).
void defineImageItemCommand(const std::shared_ptr<NReflection::MType>& type, const char* label);

} // namespace NImage
