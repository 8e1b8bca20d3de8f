#pragma once

#include "Reflection/MDecorator.h"
#include "Reflection/MString.h"

namespace NReflection {

// The version is held in a scalar slot; writes are checked against the type "MVersion".
#define MInfoDecorator_ATTRIBUTES(A, C)                                                                      \
    A(C, Label, MString, "MString")                                                                          \
    A(C, Description, MString, "MString")                                                                    \
    A(C, Version, MScalar, "MVersion")                                                                       \
    A(C, Group, MString, "MString")                                                                          \
    A(C, Progress, MString, "MString")

// The Info group: the texts that name and describe a type, field, item or object to the user.
class MInfoDecorator : public MDecorator
{
    ZAVREK_CLASS(MInfoDecorator, MDecorator, ZAVREK_NO_FIELDS,
                 MInfoDecorator_ATTRIBUTES(ZAVREK_ATTRIBUTE_MEMBER, MInfoDecorator))

public:
    MInfoDecorator_ATTRIBUTES(ZAVREK_ATTRIBUTE_DECL, MInfoDecorator)
};

} // namespace NReflection
