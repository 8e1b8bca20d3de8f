#pragma once

#include "Model/MModelEntity.h"

namespace NModel {

class MModel;

#define MModelLibrary_FIELDS(F, C) F(C, WEAK, Model, MModel)

// The base of every library that belongs to a model (operation libraries, the preset library, the media
// library). The model is referred to weakly: a library never keeps its model alive.
class MModelLibrary : public MModelEntity
{
    ZAVREK_CLASS(MModelLibrary, MModelEntity, MModelLibrary_FIELDS)
};

} // namespace NModel
