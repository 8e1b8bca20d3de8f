/*
 * Registers the selection context class and makes instances already tied to their project.
 */
#include "Model/MModelContext.h"

#include "Model/MModel.h"
#include "Reflection/ClassDefinition.h"

namespace NModel {

using namespace NReflection;

// Model is a weak link because the project holds this context itself; a strong one back would keep
// both alive.
ZAVREK_DEFINE_CLASS(MModelContext, "MContext", MModelContext_FIELDS,
                    type->getFieldDef("Model")->setIsReferenceValue(true);)

MModelContext::Shared MModelContext::Create(const std::shared_ptr<MModel>& model)
{
    auto context = Create();
    context->setModel(model);
    return context;
}

} // namespace NModel
