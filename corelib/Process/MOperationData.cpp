/*
 * Registers the operation data base and generates, from the one list of parameter kinds, a getter
 * and a setter for each kind that ignore their arguments. A getter returns a value-initialized
 * result: Float reads 0, Boolean false and Text an empty string.
 */
#include "Process/MOperationData.h"

#include "Process/MOperationContext.h"
#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

// The context holds its data by an owning field, so the link back is weak and flagged as a
// reference.
ZAVREK_DEFINE_CLASS(MOperationData, "MCompound", MOperationData_FIELDS,
                    type->getFieldDef("OperationContext")->setIsReferenceValue(true);
                    type->getBitField()->setBit(TYPE_ISABSTRACT, true);)

#define ZAVREK_OPERATION_DATA_EMPTY_ACCESSORS(Kind, Value, Argument)                                         \
    Value MOperationData::get##Kind##ParameterValue(const std::shared_ptr<M##Kind##Parameter>&)              \
    {                                                                                                        \
        return Value();                                                                                      \
    }                                                                                                        \
    void MOperationData::set##Kind##ParameterValue(const std::shared_ptr<M##Kind##Parameter>&, Argument) {}

ZAVREK_OPERATION_DATA_KINDS(ZAVREK_OPERATION_DATA_EMPTY_ACCESSORS)

#undef ZAVREK_OPERATION_DATA_EMPTY_ACCESSORS

} // namespace NProcess
