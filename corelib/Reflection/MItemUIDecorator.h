#pragma once

#include "Reflection/MUIDecorator.h"

namespace NReflection {

// The UI group of one item of a container or one field of a type.
class MItemUIDecorator : public MUIDecorator
{
    ZAVREK_CLASS(MItemUIDecorator, MUIDecorator, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
