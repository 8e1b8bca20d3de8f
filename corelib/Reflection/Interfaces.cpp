#include "Reflection/Interfaces.h"

#include "Reflection/MObject.h"

namespace NReflection {

// A scalar whose text names its whole value reads back what it wrote, so the value it had before can be
// given back through its own text.
bool IScalar::setStringIfValid(const std::string& text)
{
    const std::string before = getString();
    if (setString(text))
        return true;
    (void)setString(before);
    return false;
}

std::shared_ptr<MObject> ICollection::get(const MObject& key)
{
    return get(key.toString());
}
bool ICollection::set(const MObject& key, const std::shared_ptr<MObject>& item)
{
    return set(key.toString(), item);
}
bool ICollection::remove(const MObject& key)
{
    return remove(key.toString());
}
bool ICollection::hasKey(const MObject& key)
{
    return hasKey(key.toString());
}

std::shared_ptr<MObject> IMap::get(const MObject& key)
{
    return get(key.toString());
}
bool IMap::set(const MObject& key, const std::shared_ptr<MObject>& item)
{
    return set(key.toString(), item);
}
bool IMap::remove(const MObject& key)
{
    return remove(key.toString());
}
bool IMap::hasKey(const MObject& key)
{
    return hasKey(key.toString());
}

} // namespace NReflection
