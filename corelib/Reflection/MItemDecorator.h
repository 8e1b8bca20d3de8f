#pragma once

#include "Reflection/MItemConstraintDecorator.h"
#include "Reflection/MItemUIDecorator.h"
#include "Reflection/MObjectDecorator.h"

namespace NReflection {

// "Constraint" and "UI" are declared again with the item kinds of their groups. They have storage of
// their own: every access by field name reaches these, while the inherited members of the same names
// stay empty unless set through the base class.
#define MItemDecorator_FIELDS(F, C)                                                                          \
    F(C, OBJECT, Constraint, MItemConstraintDecorator)                                                       \
    F(C, OBJECT, UI, MItemUIDecorator)

// The attributes of one item of a container, or of one field definition.
class MItemDecorator : public MObjectDecorator
{
    ZAVREK_CLASS(MItemDecorator, MObjectDecorator, MItemDecorator_FIELDS)
};

using MItemDecoratorCollectionBase = MCollection<MString, MItemDecorator>;

class MItemDecoratorCollection : public MItemDecoratorCollectionBase
{
    ZAVREK_CLASS(MItemDecoratorCollection, MItemDecoratorCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
