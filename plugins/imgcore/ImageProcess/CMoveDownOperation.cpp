#include "ImageProcess/CMoveDownOperation.h"

#include "ImageProcess/LayerCommandSupport.h"
#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(CMoveDownOperation, "MModelCommand", ZAVREK_NO_FIELDS,
                    defineLayerCommand(type, "Bring to Front", nullptr, "PgUp");)

bool CMoveDownOperation::doInitialize(const TaskShared&)
{
    return true;
}

bool CMoveDownOperation::doIsActive(const TaskShared&)
{
    return hasTargetAndModel(*this);
}

bool CMoveDownOperation::doValidate(const TaskShared&)
{
    return hasTargetAndModel(*this);
}

bool CMoveDownOperation::doExecute(const TaskShared&)
{
    return moveOperation(*this, false);
}

} // namespace NProcess
