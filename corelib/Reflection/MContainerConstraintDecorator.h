#pragma once

#include "Reflection/MConstraintDecorator.h"

namespace NReflection {

// The Constraint group of a container, compound or type as a whole.
class MContainerConstraintDecorator : public MConstraintDecorator
{
    ZAVREK_CLASS(MContainerConstraintDecorator, MConstraintDecorator, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
