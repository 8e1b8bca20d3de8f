#pragma once

#include "Reflection/MContext.h"

namespace NModel {

class MModel;

#define MModelContext_FIELDS(F, C) F(C, WEAK, Model, MModel)

// The selection of a project: a context that knows its project. Selection changes never reach the
// project: the project clears the context's notify-owner bit.
class MModelContext : public NReflection::MContext
{
    ZAVREK_CLASS(MModelContext, NReflection::MContext, MModelContext_FIELDS)

public:
    static Shared Create(const std::shared_ptr<MModel>& model);
};

} // namespace NModel
