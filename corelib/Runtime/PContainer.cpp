/*
 * Files the generic container types with the PContainer package through one TypeFiler. The calls
 * run by kind: vectors, maps, collections, sets, then stacks. The runtime argument is not used,
 * and the result is always true.
 */
#include "Runtime/PContainer.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MObjectCollection.h"
#include "Reflection/MObjectMap.h"
#include "Reflection/MObjectSet.h"
#include "Reflection/MObjectStack.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MScalarSet.h"
#include "Reflection/MScalarVector.h"
#include "Reflection/MTypeCollection.h"
#include "Reflection/MTypeSet.h"

namespace NReflection {

ZAVREK_DEFINE_PACKAGE_CLASS(PContainer, "ZavrekCore")

bool PContainer::defineTypes(const std::shared_ptr<MRuntime>&)
{
    TypeFiler filer(packageObject());
    filer.file(MObjectVector::Class());
    filer.file(MStringVector::Class());
    filer.file(MIntegerVector::Class());
    filer.file(MIndexVector::Class());
    filer.file(MUUIDVector::Class());
    filer.file(MPoint2DVector::Class());
    filer.file(MWeakObjectVector::Class());
    // Maps and collections are filed for the same four keys: string, integer, index and UUID. A
    // new key type needs a line in both groups.
    filer.file(MStringObjectMap::Class());
    filer.file(MIntegerObjectMap::Class());
    filer.file(MIndexObjectMap::Class());
    filer.file(MUUIDObjectMap::Class());
    filer.file(MStringObjectCollection::Class());
    filer.file(MIntegerObjectCollection::Class());
    filer.file(MIndexObjectCollection::Class());
    filer.file(MUUIDObjectCollection::Class());
    filer.file(MTypeSet::Class());
    filer.file(MObjectSet::Class());
    filer.file(MStringSet::Class());
    filer.file(MIntegerSet::Class());
    filer.file(MIndexSet::Class());
    filer.file(MUUIDSet::Class());
    // The stacks come after the vectors they derive from.
    filer.file(MObjectStack::Class());
    // Each stack here has its vector filed above; MPoint2DVector and MWeakObjectVector have no
    // stack in this list.
    filer.file(MStringStack::Class());
    filer.file(MIntegerStack::Class());
    filer.file(MIndexStack::Class());
    filer.file(MUUIDStack::Class());
    return true;
}

} // namespace NReflection
