#pragma once

#include "Reflection/MBoolean.h"
#include "Reflection/MDecorator.h"

namespace NReflection {

// The list of accepted type names and the size limit are held in scalar slots, their writes checked
// against "MStringList" and "MSize"; readers take them through their text forms.
#define MConstraintDecorator_ATTRIBUTES(A, C)                                                                \
    A(C, Constant, MBoolean, "MBoolean")                                                                     \
    A(C, Immutable, MBoolean, "MBoolean")                                                                    \
    A(C, NotAccessible, MBoolean, "MBoolean")                                                                \
    A(C, Required, MBoolean, "MBoolean")                                                                     \
    A(C, Accepts, MScalar, "MStringList")                                                                    \
    A(C, MaxSize, MScalar, "MSize")                                                                          \
    A(C, Lower, MObject, "MObject")                                                                          \
    A(C, Upper, MObject, "MObject")                                                                          \
    A(C, Increment, MObject, "MObject")                                                                      \
    A(C, Default, MObject, "MObject")

// The Constraint group: whether something may be read, changed or removed, what a container accepts
// and how many items it may hold, and which command is the default action.
class MConstraintDecorator : public MDecorator
{
    ZAVREK_CLASS(MConstraintDecorator, MDecorator, ZAVREK_NO_FIELDS,
                 MConstraintDecorator_ATTRIBUTES(ZAVREK_ATTRIBUTE_MEMBER, MConstraintDecorator))

public:
    MConstraintDecorator_ATTRIBUTES(ZAVREK_ATTRIBUTE_DECL, MConstraintDecorator)
};

} // namespace NReflection
