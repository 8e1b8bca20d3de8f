#pragma once

#include "Reflection/MUIDecorator.h"

namespace NReflection {

// The UI group of a container, compound or type as a whole.
class MContainerUIDecorator : public MUIDecorator
{
    ZAVREK_CLASS(MContainerUIDecorator, MUIDecorator, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
