#pragma once

#include "Runtime/MPackage.h"

namespace NModel {

// The document model and the model commands: projects, items, documents, assemblies, compositions and
// their frames, the application and its libraries, the model command base and the kinds of editing.
class PModel : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(PModel)
};

} // namespace NModel
