#pragma once

#include "Reflection/MConstraintDecorator.h"

namespace NReflection {

// The Constraint group of one item of a container or one field of a type.
class MItemConstraintDecorator : public MConstraintDecorator
{
    ZAVREK_CLASS(MItemConstraintDecorator, MConstraintDecorator, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
