#pragma once

#include "Reflection/MEntity.h"

namespace NModel {

class MModel;
class MModelLibrary;

#define MModelLibraryItem_FIELDS(F, C) F(C, WEAK, ModelLibrary, MModelLibrary)
#define MModelLibraryItem_MEMBERS(F, C) F(C, WEAK, Model, MModel)

// The base of every entry of a model library (operation descriptors, media objects). Both links are weak:
// an item keeps neither its library nor its model alive.
class MModelLibraryItem : public NReflection::MEntity
{
    ZAVREK_CLASS(MModelLibraryItem, NReflection::MEntity, MModelLibraryItem_FIELDS,
                 MModelLibraryItem_MEMBERS(ZAVREK_PRIVATE_MEMBER, MModelLibraryItem))

public:
    // The item's own model, else its library's: reading "Model" by name gives the same answer.
    MModelLibraryItem_MEMBERS(ZAVREK_FIELD_DECL, MModelLibraryItem)
};

} // namespace NModel
