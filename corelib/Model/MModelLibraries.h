#pragma once

#include "Reflection/MCompound.h"

namespace NModel {

// The compound that names a product's libraries as its fields; the product derives its own from it and
// its model hands that out.
class MModelLibraries : public NReflection::MCompound
{
    ZAVREK_CLASS(MModelLibraries, NReflection::MCompound, ZAVREK_NO_FIELDS)
};

} // namespace NModel
