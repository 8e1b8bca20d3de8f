/*
 * Walks an object graph depth first and reports what it meets to a visitor. traverse resets the
 * depth, filter and visited set kept in the traverser, then traverse_rec enters objects one by
 * one, and the visitor's answer for each item decides whether the walk goes into it.
 */
#include "Reflection/MTraverser.h"

#include "Reflection/MFilter.h"

namespace NReflection {

bool MTraverser::traverse(const MObject::Shared& root, IVisitor& visitor,
                          const std::shared_ptr<MFilter>& filter)
{
    setDepth(0);
    setFilter(filter);
    getVisited().clear();
    visitor.visitAny(root, *this);
    // The root is reported before the filter is asked, so a refused root is still seen by the
    // visitor.
    visitor.visitObject(root, *this);
    return traverse_rec(root, visitor);
}

bool MTraverser::traverse_rec(const MObject::Shared& object, IVisitor& visitor)
{
    auto& visited = getVisited();
    if (object) {
        // This ends cycles: in a walk from a to b and back to a, the second a is reported as an
        // item of b but not entered again.
        if (!visited.insert(object).second)
            return false;
    }
    // The refused object stays in the visited set, so another path to it is not tested again.
    auto filter = getFilter();
    if (filter && !filter->matches(object))
        return false;
    visitor.visitAny(object, *this);
    if (!object)
        return false;

    // Raised after visitAny and past the early returns, so the count stays balanced: the root is
    // at depth 0 and its items are reported at depth 1.
    incrementDepth();
    // Counts are read again before every item: a visitor may change what it walks.
    if (object->isCollection()) {
        if (auto* collection = dynamic_cast<ICollection*>(object.get()))
            for (uint64_t i = 0; i < collection->count(); ++i) {
                auto key = collection->key(i);
                if (!key)
                    continue;
                // The item is read again after the visit, so a replacement made by the visitor is
                // what gets entered.
                if (visitor.visitCollectionItem(object, *key, collection->get(i), *this))
                    traverse_rec(collection->get(i), visitor);
            }
    } else if (object->isCompound()) {
        if (auto* compound = dynamic_cast<ICompound*>(object.get()))
            for (uint64_t i = 0; i < compound->getFieldCount(); ++i) {
                auto value = compound->getField(i);
                if (visitor.visitCompoundField(object, compound->getFieldName(i), value, *this))
                    traverse_rec(value, visitor);
            }
    } else if (object->isVector()) {
        if (auto* vector = dynamic_cast<IVector*>(object.get()))
            for (uint64_t i = 0; i < vector->count(); ++i) {
                auto item = vector->get(i);
                if (visitor.visitVectorItem(object, i, item, *this))
                    traverse_rec(item, visitor);
            }
    } else if (object->isSet()) {
        if (auto* set = dynamic_cast<ISet*>(object.get()))
            for (const auto& item : set->values())
                if (visitor.visitSetItem(object, item, *this))
                    traverse_rec(item, visitor);
    } else if (object->isMap()) {
        if (auto* map = dynamic_cast<IMap*>(object.get()))
            for (const auto& key : map->keys()) {
                if (!key)
                    continue;
                // Looked up at its key's turn, so the value reflects changes made during earlier
                // visits.
                auto value = map->get(key);
                if (visitor.visitMapItem(object, *key, value, *this))
                    traverse_rec(value, visitor);
            }
    }
    decrementDepth();
    // True means the object was entered; refusals further down do not alter it.
    return true;
}

} // namespace NReflection
