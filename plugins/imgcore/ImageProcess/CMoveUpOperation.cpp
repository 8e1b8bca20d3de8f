#include "ImageProcess/CMoveUpOperation.h"

#include "ImageProcess/LayerCommandSupport.h"
#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(CMoveUpOperation, "MModelCommand", ZAVREK_NO_FIELDS,
                    defineLayerCommand(type, "Send To Back", nullptr, "PgDown");)

bool CMoveUpOperation::doInitialize(const TaskShared&)
{
    return true;
}

bool CMoveUpOperation::doIsActive(const TaskShared&)
{
    return hasTargetAndModel(*this);
}

bool CMoveUpOperation::doValidate(const TaskShared&)
{
    return hasTargetAndModel(*this);
}

bool CMoveUpOperation::doExecute(const TaskShared&)
{
    return moveOperation(*this, true);
}

} // namespace NProcess
