/*
 * Defines the reflected classes of the five stacks through one local macro.
 */
#include "Reflection/MObjectStack.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MScalarVector.h"

// The reflected parent is the vector, given both as text and as its Class function, so
// "MIndexVector" for MIndexStack, although the C++ base is an MStack.
#define ZAVREK_DEFINE_STACK_CLASS(Cls, Vector)                                                               \
    ZAVREK_DEFINE_CLASS_WITH(Cls, #Vector, &Vector::Class, &Cls::private_create, ZAVREK_NO_FIELDS)

namespace NReflection {

ZAVREK_DEFINE_STACK_CLASS(MObjectStack, MObjectVector)
ZAVREK_DEFINE_STACK_CLASS(MStringStack, MStringVector)
ZAVREK_DEFINE_STACK_CLASS(MIntegerStack, MIntegerVector)
ZAVREK_DEFINE_STACK_CLASS(MIndexStack, MIndexVector)
ZAVREK_DEFINE_STACK_CLASS(MUUIDStack, MUUIDVector)

} // namespace NReflection
