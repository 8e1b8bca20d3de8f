#pragma once

#include "Reflection/MCollection.h"
#include "Reflection/MConstraintDecorator.h"
#include "Reflection/MInfoDecorator.h"
#include "Reflection/MTypeCollection.h"
#include "Reflection/MUIDecorator.h"

namespace NReflection {

#define MObjectDecorator_FIELDS(F, C)                                                                        \
    F(C, OBJECT, Info, MInfoDecorator)                                                                       \
    F(C, OBJECT, UI, MUIDecorator)                                                                           \
    F(C, OBJECT, Constraint, MConstraintDecorator)                                                           \
    F(C, OBJECT, Custom, MStringObjectCollection)

// The holder of an object's own attributes: one field per attribute group, each group made on the
// first write into it.
class MObjectDecorator : public MDecorator
{
    ZAVREK_CLASS(MObjectDecorator, MDecorator, MObjectDecorator_FIELDS)
};

using MObjectDecoratorCollectionBase = MCollection<MString, MObjectDecorator>;

class MObjectDecoratorCollection : public MObjectDecoratorCollectionBase
{
    ZAVREK_CLASS(MObjectDecoratorCollection, MObjectDecoratorCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
