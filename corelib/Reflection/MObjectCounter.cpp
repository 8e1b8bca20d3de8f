#include "Reflection/MObjectCounter.h"

#include "Reflection/MFilter.h"
#include "Reflection/MTraverser.h"

namespace NReflection {

uint64_t MObjectCounter::countObjects(const MObject::Shared& root)
{
    MTraverser traverser;
    traverser.traverse(root, *this, nullptr);
    return m_count;
}

} // namespace NReflection
