// The item queries, recursive searches and dotted-path searches that every container answers, written
// once against the item operations of IContainer.

#include "Reflection/Interfaces.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MString.h"
#include "Reflection/MStringList.h"
#include "Reflection/MType.h"

namespace NReflection {

namespace {

using VisitedSet = IContainer::VisitedSet;

// Results are unshared: an unshared vector appends without taking owners, records or events, so a
// query never changes who owns what it finds.
std::shared_ptr<MObjectVector> newResult()
{
    return std::make_shared<MObjectVector>();
}

// A null item, or an item that reports no type, is of no type, so callers may pass whatever get
// returns without testing it first.
bool isOfType(const MObject::Shared& item, const std::shared_ptr<MType>& type)
{
    if (!item)
        return false;
    auto itemType = item->getType();
    return itemType && itemType->is(type);
}

// An object that calls itself a container but has no item interface holds nothing.
std::shared_ptr<IContainer> asContainer(const MObject::Shared& item)
{
    return item && item->isContainer() ? IContainer::Cast(item) : nullptr;
}

// The same for the walks, which hold the item while they are inside it and need no second reference.
IContainer* containerOf(const MObject::Shared& item)
{
    // The pointer borrows from the item: it stays valid only while the caller's own reference
    // lives, which is why the walks keep their local item until the recursion below it has
    // returned.
    return item && item->isContainer() ? dynamic_cast<IContainer*>(item.get()) : nullptr;
}

// The position belongs to the container that holds the item, not to the item itself. With weak set
// every position may be entered; without it, only those the container does not report as weak.
bool mayEnter(IContainer& container, uint64_t position, bool weak)
{
    return weak || !container.isWeakItem(position);
}

// The type test of the collecting walks, or its reverse; a null item is of no type either way.
bool typeTest(const MObject::Shared& item, const std::shared_ptr<MType>& type, bool wanted)
{
    // With wanted false, an item that has no type at all passes, since isOfType answers false for
    // it.
    return item && isOfType(item, type) == wanted;
}

// Appends to a vector the caller owns, looking at this container's own positions only. The set of
// seen items starts empty on each call, so it does not know what the vector held before.
void collectOfType(IContainer& self, const std::shared_ptr<MType>& type, bool wanted,
                   const std::shared_ptr<MObjectVector>& items)
{
    if (!items)
        return;
    VisitedSet seen;
    for (uint64_t i = 0; i < self.count(); ++i) {
        auto item = self.get(i);
        // The type is tested before the insert, so the set holds listed items only. An object at
        // several positions is listed at its first: positions A, B, A give A, B.
        if (typeTest(item, type, wanted) && seen.insert(item).second)
            items->add(item);
    }
}

// The wanted flag reverses the type test alone. The value must be held in both cases, so an item
// that is no container never appears, not even in the "not of type" result.
std::shared_ptr<MObjectVector> collectContaining(IContainer& self, const std::shared_ptr<MType>& type,
                                                 const std::shared_ptr<MObject>& value, bool wanted)
{
    auto items = newResult();
    VisitedSet seen;
    for (uint64_t i = 0; i < self.count(); ++i) {
        auto item = self.get(i);
        if (!typeTest(item, type, wanted))
            continue;
        auto* container = containerOf(item);
        if (container && container->hasValue(value) && seen.insert(item).second)
            items->add(item);
    }
    return items;
}

// Two sets with separate jobs: visited stops an item from being handled twice and so ends cycles,
// while collected guards the result list. The starting container is in neither, so with A holding
// B and B holding A, a walk from A meets B, then A itself, which can be listed, and stops when it
// meets B again.
void collectOfTypeRec(IContainer& self, const std::shared_ptr<MType>& type, bool wanted,
                      const std::shared_ptr<MObjectVector>& items, VisitedSet& visited, VisitedSet& collected,
                      bool weak)
{
    for (uint64_t i = 0; i < self.count(); ++i) {
        auto item = self.get(i);
        // The insert comes before the weak test below, so the first position at which an item is
        // met decides whether it is entered.
        if (!item || !visited.insert(item).second)
            continue;
        // Listing does not depend on the weak test: an item at a weak position is listed here even
        // when the walk may not go into it.
        if (typeTest(item, type, wanted) && collected.insert(item).second)
            items->add(item);
        if (auto* container = containerOf(item))
            if (mayEnter(self, i, weak))
                collectOfTypeRec(*container, type, wanted, items, visited, collected, weak);
    }
}

// Stricter than collectOfTypeRec about weak positions: with weak false, an item at such a position
// is neither listed nor entered, because the test comes before both.
void collectContainingRec(IContainer& self, const std::shared_ptr<MType>& type, const MObject::Shared& value,
                          bool wanted, const std::shared_ptr<MObjectVector>& items, VisitedSet& visited,
                          VisitedSet& collected, bool weak)
{
    for (uint64_t i = 0; i < self.count(); ++i) {
        auto item = self.get(i);
        if (!item || !visited.insert(item).second)
            continue;
        auto* container = containerOf(item);
        if (!container || !mayEnter(self, i, weak))
            continue;
        // A failed test only keeps the item off the list; the walk still goes into it, since a
        // match may lie deeper.
        if (typeTest(item, type, wanted) && container->hasValue(value) && collected.insert(item).second)
            items->add(item);
        collectContainingRec(*container, type, value, wanted, items, visited, collected, weak);
    }
}

// The descent runs through matching values only: one whose text does not match is marked as
// visited and left, contents included. There is no weak test here, so values at weak positions are
// searched like the others.
void searchValuesRec(IContainer& self, const std::string& pattern,
                     const std::shared_ptr<MObjectVector>& items, VisitedSet& visited)
{
    for (const auto& value : self.values()) {
        if (!value || !visited.insert(value).second)
            continue;
        if (!MString::match(value->toString(), pattern))
            continue;
        items->add(value);
        if (auto* container = containerOf(value))
            searchValuesRec(*container, pattern, items, visited);
    }
}

// Segments are cut at every "." that no "\" escapes; "\." stands for a dot in a key and "\\" for a
// backslash, as the listed item paths write them. A backslash before anything else is kept as it is.
// Empty segments (leading, trailing or repeated dots) are dropped.
std::vector<std::string> pathSegments(const std::string& path)
{
    // For example, a.b\.c gives the two segments "a" and "b.c", and .a..b. gives "a" and "b". A
    // path that is empty or holds only dots gives no segments, which callers must test before they
    // use the first or last one.
    std::vector<std::string> segments;
    std::string segment;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const char c = path[i];
        // The bounds test lets a backslash at the very end fall through to the last branch, where
        // it is kept as an ordinary character.
        if (c == '\\' && i + 1 < path.size() && (path[i + 1] == '.' || path[i + 1] == '\\')) {
            segment.push_back(path[++i]);
        } else if (c == '.') {
            if (!segment.empty())
                segments.push_back(std::move(segment));
            // A moved-from string has no guaranteed content, so it is cleared before the next
            // segment is gathered in it.
            segment.clear();
        } else {
            segment.push_back(c);
        }
    }
    if (!segment.empty())
        segments.push_back(std::move(segment));
    return segments;
}

// The counterpart of pathSegments: a key x.y is written as x\.y, so that reading the path back
// yields one segment instead of two.
void appendPathSegment(std::string& path, const std::string& key)
{
    for (char c : key) {
        if (c == '.' || c == '\\')
            path.push_back('\\');
        path.push_back(c);
    }
}

// A fan-out path over objects shared many times below could grow without bound; beyond this many
// reached objects the search gives up and names nothing.
constexpr std::size_t MaxPathResults = std::size_t(1) << 20;

} // namespace

// Direct type queries.

MObject::Shared IContainer::getFirstItemOfType(const std::shared_ptr<MType>& type)
{
    for (uint64_t i = 0; i < count(); ++i) {
        auto item = get(i);
        if (isOfType(item, type))
            return item;
    }
    return nullptr;
}

// Both conditions must hold for the same item. One of the right type that is no container, or that
// lacks the value, is passed over and the search goes on.
MObject::Shared IContainer::getFirstItemOfTypeContaining(const std::shared_ptr<MType>& type,
                                                         const MObject::Shared& value)
{
    for (uint64_t i = 0; i < count(); ++i) {
        auto item = get(i);
        if (!isOfType(item, type))
            continue;
        auto* container = containerOf(item);
        if (container && container->hasValue(value))
            return item;
    }
    return nullptr;
}

// Walks forward through all positions and lets each match replace the one before, so null comes
// back when nothing matched.
MObject::Shared IContainer::getLastItemOfType(const std::shared_ptr<MType>& type)
{
    MObject::Shared last;
    for (uint64_t i = 0; i < count(); ++i) {
        auto item = get(i);
        if (isOfType(item, type))
            last = item;
    }
    return last;
}

// Adds to what the caller's vector already holds; a null vector makes the call do nothing.
void IContainer::getItemsOfType(const std::shared_ptr<MType>& type,
                                const std::shared_ptr<MObjectVector>& items)
{
    collectOfType(*this, type, true, items);
}

std::shared_ptr<MObjectVector> IContainer::getItemsNotOfType(const std::shared_ptr<MType>& type)
{
    auto items = newResult();
    collectOfType(*this, type, false, items);
    return items;
}

// The answer is a vector even when nothing matched, so callers test its count, not the pointer.
std::shared_ptr<MObjectVector> IContainer::getItemsOfTypeContaining(const std::shared_ptr<MType>& type,
                                                                    const MObject::Shared& value)
{
    return collectContaining(*this, type, value, true);
}

std::shared_ptr<MObjectVector> IContainer::getItemsNotOfTypeContaining(const std::shared_ptr<MType>& type,
                                                                       const MObject::Shared& value)
{
    return collectContaining(*this, type, value, false);
}

// Recursive type queries: depth first, an item before what lies inside it.

MObject::Shared IContainer::getFirstItemOfTypeRec(const std::shared_ptr<MType>& type, bool weak)
{
    VisitedSet visited;
    return getFirstItemOfTypeRec(type, visited, weak);
}

// The visited set is shared by the whole descent, so an object reachable by several ways is
// examined once, and cycles end.
MObject::Shared IContainer::getFirstItemOfTypeRec(const std::shared_ptr<MType>& type, VisitedSet& visited,
                                                  bool weak)
{
    for (uint64_t i = 0; i < count(); ++i) {
        auto item = get(i);
        if (!item || !visited.insert(item).second)
            continue;
        // Tested before the weak rule, so an item at a weak position can be the answer although
        // its contents may be closed to the walk.
        if (isOfType(item, type))
            return item;
        // The contents of one position are finished before the next position is looked at. With X
        // at position 0 holding a match M1, and another match M2 at position 1, the answer is M1.
        if (auto* container = containerOf(item))
            if (mayEnter(*this, i, weak))
                if (auto found = container->getFirstItemOfTypeRec(type, visited, weak))
                    return found;
    }
    return nullptr;
}

MObject::Shared IContainer::getFirstItemOfTypeContainingRec(const std::shared_ptr<MType>& type,
                                                            const MObject::Shared& value, bool weak)
{
    VisitedSet visited;
    return getFirstItemOfTypeContainingRec(type, value, visited, weak);
}

MObject::Shared IContainer::getFirstItemOfTypeContainingRec(const std::shared_ptr<MType>& type,
                                                            const MObject::Shared& value, VisitedSet& visited,
                                                            bool weak)
{
    for (uint64_t i = 0; i < count(); ++i) {
        auto item = get(i);
        if (!item || !visited.insert(item).second)
            continue;
        auto* container = containerOf(item);
        // Unlike in getFirstItemOfTypeRec, an item at a weak position cannot be the answer itself
        // when weak is false.
        if (!container || !mayEnter(*this, i, weak))
            continue;
        // The answer is the container that holds the value, not the value. An outer container is
        // preferred to a matching one inside it.
        if (isOfType(item, type) && container->hasValue(value))
            return item;
        if (auto found = container->getFirstItemOfTypeContainingRec(type, value, visited, weak))
            return found;
    }
    return nullptr;
}

std::shared_ptr<MObjectVector> IContainer::getItemsOfTypeRec(const std::shared_ptr<MType>& type, bool weak)
{
    auto items = newResult();
    VisitedSet visited, collected;
    getItemsOfTypeRec(type, items, visited, collected, weak);
    return items;
}

// Takes the sets from the caller, so one result can be gathered from several starting containers:
// passing the same sets again keeps items already handled from being listed twice. With a null
// vector the sets stay untouched.
void IContainer::getItemsOfTypeRec(const std::shared_ptr<MType>& type,
                                   const std::shared_ptr<MObjectVector>& items, VisitedSet& visited,
                                   VisitedSet& collected, bool weak)
{
    if (items)
        collectOfTypeRec(*this, type, true, items, visited, collected, weak);
}

std::shared_ptr<MObjectVector> IContainer::getItemsNotOfTypeRec(const std::shared_ptr<MType>& type, bool weak)
{
    auto items = newResult();
    VisitedSet visited, collected;
    getItemsNotOfTypeRec(type, items, visited, collected, weak);
    return items;
}

// Shares its walk with getItemsOfTypeRec and differs only in the flag, so a change to
// collectOfTypeRec affects both.
void IContainer::getItemsNotOfTypeRec(const std::shared_ptr<MType>& type,
                                      const std::shared_ptr<MObjectVector>& items, VisitedSet& visited,
                                      VisitedSet& collected, bool weak)
{
    if (items)
        collectOfTypeRec(*this, type, false, items, visited, collected, weak);
}

std::shared_ptr<MObjectVector> IContainer::getItemsOfTypeContainingRec(const std::shared_ptr<MType>& type,
                                                                       const MObject::Shared& value,
                                                                       bool weak)
{
    auto items = newResult();
    VisitedSet visited, collected;
    getItemsOfTypeContainingRec(type, value, items, visited, collected, weak);
    return items;
}

// The sets have the same meaning as in getItemsOfTypeRec: reuse them to continue a search, and
// pass empty ones to start afresh.
void IContainer::getItemsOfTypeContainingRec(const std::shared_ptr<MType>& type, const MObject::Shared& value,
                                             const std::shared_ptr<MObjectVector>& items, VisitedSet& visited,
                                             VisitedSet& collected, bool weak)
{
    if (items)
        collectContainingRec(*this, type, value, true, items, visited, collected, weak);
}

std::shared_ptr<MObjectVector> IContainer::getItemsNotOfTypeContainingRec(const std::shared_ptr<MType>& type,
                                                                          const MObject::Shared& value,
                                                                          bool weak)
{
    auto items = newResult();
    VisitedSet visited, collected;
    getItemsNotOfTypeContainingRec(type, value, items, visited, collected, weak);
    return items;
}

// The "not" applies to the type only; listed items are still containers that hold the value.
void IContainer::getItemsNotOfTypeContainingRec(const std::shared_ptr<MType>& type,
                                                const MObject::Shared& value,
                                                const std::shared_ptr<MObjectVector>& items,
                                                VisitedSet& visited, VisitedSet& collected, bool weak)
{
    if (items)
        collectContainingRec(*this, type, value, false, items, visited, collected, weak);
}

// Value queries. Unlike the type walks, these put an item into the visited set only when they go
// into it, so an object first met where it may not be entered is still searched where it may.

bool IContainer::hasValueRec(const MObject::Shared& value, bool weak)
{
    VisitedSet visited;
    return hasValueRec(value, visited, weak);
}

// Looks for the very same object, not for one with equal content. A null value is never found.
bool IContainer::hasValueRec(const MObject::Shared& value, VisitedSet& visited, bool weak)
{
    if (!value)
        return false;
    const uint64_t n = count();
    for (uint64_t i = 0; i < n; ++i) {
        auto item = get(i);
        if (!item || visited.count(item))
            continue;
        // Compared before the weak test, so a value is found at a weak position even when weak is
        // false; the flag only limits which items are entered.
        if (item == value)
            return true;
        auto* container = containerOf(item);
        if (!container || !mayEnter(*this, i, weak))
            continue;
        // Marked before the descent, so that a cycle leading back to this item finds it in the set
        // and stops.
        visited.insert(item);
        if (container->hasValueRec(value, visited, weak))
            return true;
    }
    return false;
}

void IContainer::removeValueRec(const MObject::Shared& value, bool weak)
{
    VisitedSet visited;
    removeValueRec(value, visited, weak);
}

// Last position first, so that removals here leave the positions still to be walked in place.
void IContainer::removeValueRec(const MObject::Shared& value, VisitedSet& visited, bool weak)
{
    if (!value)
        return;
    // The index is unsigned, so it is compared first and lowered afterwards: a count of 3 visits
    // 2, 1, 0, and a count of 0 skips the loop without wrapping round.
    for (uint64_t i = count(); i-- > 0;) {
        auto item = get(i);
        if (!item || visited.count(item))
            continue;
        if (item == value) {
            // The walk goes on after a removal, since the value may also lie in other items here.
            // It does not enter the removed value, whose own contents stay as they are.
            removeValue(value);
            continue;
        }
        auto* container = containerOf(item);
        if (!container || !mayEnter(*this, i, weak))
            continue;
        visited.insert(item);
        container->removeValueRec(value, visited, weak);
    }
}

void IContainer::removeValuesRec(const std::shared_ptr<MObjectVector>& values, bool weak)
{
    if (!values)
        return;
    for (const auto& value : values->getItems()) {
        // Each value needs a fresh set. The walk for the previous value marked the containers it
        // entered, and reusing that set would make this walk skip them.
        VisitedSet visited;
        removeValueRec(value, visited, weak);
    }
}

// Answers which of the given values lie somewhere below this container, in the order given. Null
// stands both for nothing asked and for nothing found, so callers must test the pointer.
std::shared_ptr<MObjectVector> IContainer::findValuesRec(const std::shared_ptr<MObjectVector>& values,
                                                         bool weak)
{
    if (!values || values->count() == 0)
        return nullptr;
    auto found = newResult();
    for (uint64_t i = 0; i < values->count(); ++i) {
        auto value = values->get(i);
        VisitedSet visited;
        if (hasValueRec(value, visited, weak))
            found->add(value);
    }
    return found->count() > 0 ? found : nullptr;
}

// Text search.

std::shared_ptr<MObjectVector> IContainer::searchByValue(const std::string& pattern)
{
    // Looks at direct values only and, unlike the recursive search, keeps no visited set.
    auto items = newResult();
    for (const auto& value : values())
        if (value && MString::match(value->toString(), pattern))
            items->add(value);
    return items;
}

std::shared_ptr<MObjectVector> IContainer::searchByValueRec(const std::string& pattern)
{
    auto items = newResult();
    searchByValueRec(pattern, items);
    return items;
}

// A value reached again (a cycle through references, or the starting container met below itself) is
// neither listed nor searched a second time.
void IContainer::searchByValueRec(const std::string& pattern, const std::shared_ptr<MObjectVector>& items)
{
    if (!items)
        return;
    VisitedSet visited;
    // An IContainer need not be an MObject, hence the cast. The mark needs a shared reference, so
    // an MObject searched here must already be owned by a shared pointer, or shared_from_this
    // fails.
    if (auto* self = dynamic_cast<MObject*>(this))
        visited.insert(self->shared_from_this());
    searchValuesRec(*this, pattern, items, visited);
}

// Item paths.

std::shared_ptr<MStringList> IContainer::getItemPathsRec()
{
    auto paths = MStringList::Create();
    std::string path;
    VisitedSet visited;
    getItemPathsRec(path, visited, *paths);
    return paths;
}

// One path buffer serves the whole descent: each level appends its key, recurses, and cuts the
// buffer back to the length it found. An item's path is listed after those below it, so key a
// holding key b gives "a.b", then "a".
void IContainer::getItemPathsRec(std::string& path, VisitedSet& visited, MStringList& paths)
{
    for (uint64_t i = 0; i < count(); ++i) {
        auto key = this->key(i);
        auto item = get(i);
        // Weak positions give no path and are not entered. An item held at several places gets a
        // path only for the first place the walk meets it.
        if (!key || !item || visited.count(item) || isWeakItem(i))
            continue;
        visited.insert(item);
        // Keys that are not scalars have no text: the rest of this container gives no paths.
        auto keyText = std::dynamic_pointer_cast<IScalar>(key);
        // Leaving here is harmless to the caller's path, because this level has not yet appended
        // anything to the buffer.
        if (!key->isScalar() || !keyText)
            return;
        const std::size_t restore = path.size();
        if (!path.empty())
            path += '.';
        appendPathSegment(path, keyText->getString());
        if (auto* container = containerOf(item))
            container->getItemPathsRec(path, visited, paths);
        // Correct only because the call above has restored the buffer to this item's own path.
        paths.getVector().push_back(path);
        // For example, "a" has length 1, grows to "a.b", and is cut back to "a" for the next key.
        path.resize(restore);
    }
}

// Dotted paths.

MObject::Shared IContainer::getByPath(const std::string& path)
{
    const auto segments = pathSegments(path);
    if (segments.empty())
        return nullptr;
    // The first segment is looked up here and each later one in the object reached so far. All are
    // plain keys: "*" and "type" have no special meaning, unlike in searchByPath.
    MObject::Shared reached = get(segments[0]);
    for (std::size_t i = 1; i < segments.size(); ++i) {
        // A missing object and one that is no container end the lookup alike, with null. The local
        // reference also keeps the container alive while reached is overwritten.
        auto container = asContainer(reached);
        if (!container)
            return nullptr;
        reached = container->get(segments[i]);
    }
    return reached;
}

// Missing intermediate objects are made as the type their container declares for the key. Internal
// items (owner links, object bits, referees) are never written through a path: paths come from
// preference and decoration texts. A created intermediate that cannot hold the rest of the path is
// never stored, and one that its container refuses ends the store with false, rather than storing into
// an object that belongs to nothing: a store that cannot reach its end leaves no stray object behind.
bool IContainer::setByPath(const std::string& path, const MObject::Shared& item)
{
    const auto segments = pathSegments(path);
    if (segments.empty())
        return false;
    IContainer* container = this;
    // Owns the container that the raw pointer refers to once the walk has left this object, for
    // which no reference is needed.
    std::shared_ptr<IContainer> hold;
    // Stops before the last segment, which names the slot to write. A path of one segment skips
    // the loop and is stored directly in this container.
    for (std::size_t i = 0; i + 1 < segments.size(); ++i) {
        if (container->isInternalItem(segments[i]))
            return false;
        MObject::Shared next = container->get(segments[i]);
        if (!next) {
            auto type = container->getValueType(segments[i]);
            if (!type)
                return false;
            next = type->createObject();
            // The order matters: the new object is tested as a container before set is called, so
            // an unsuitable one never reaches the container.
            if (!asContainer(next) || !container->set(segments[i], next))
                return false;
        }
        // An existing object is checked here as well: a path cannot pass through something that is
        // no container, and such an object is not replaced.
        hold = asContainer(next);
        if (!hold)
            return false;
        container = hold.get();
    }
    if (container->isInternalItem(segments.back()))
        return false;
    return container->set(segments.back(), item);
}

// Follows the path with one object at a time until a "*" turns the search into a list, and from
// then on applies each segment to every listed object. Null means an empty path, a dead end or too
// many results, whereas a list that ran empty comes back as an empty vector.
std::shared_ptr<MObjectVector> IContainer::searchByPath(const std::string& path)
{
    const auto segments = pathSegments(path);
    if (segments.empty())
        return nullptr;
    MObject::Shared single;
    std::shared_ptr<MObjectVector> fanned;
    auto fanOut = [&](const MObjectList& values) {
        auto next = newResult();
        for (const auto& value : values)
            next->add(value);
        return next;
    };
    const std::string& first = segments[0];
    // The two special words are tested before keys, so an item whose key is "type" or "*" cannot
    // be named here. The escapes of pathSegments cover only dots and backslashes.
    if (first == "type") {
        single = getContainerType();
    } else if (first == "*") {
        fanned = fanOut(values());
    } else {
        single = get(first);
    }
    for (std::size_t s = 1; s < segments.size(); ++s) {
        const std::string& segment = segments[s];
        if (fanned) {
            auto next = newResult();
            // Dead ends are treated more mildly than on a single object: a listed object that
            // cannot follow the segment drops out, and the others go on.
            for (const auto& object : fanned->getItems()) {
                if (!object)
                    continue;
                if (segment == "type") {
                    next->add(object->getType());
                } else if (auto container = asContainer(object)) {
                    if (segment == "*")
                        for (const auto& value : container->values())
                            next->add(value);
                    else
                        next->add(container->get(segment));
                }
                // Checked after each object, so the values of one object are added in full before
                // the limit of 1,048,576 is compared. Passing it discards the partial list.
                if (next->count() > MaxPathResults)
                    return nullptr;
            }
            fanned = next;
            continue;
        }
        if (segment == "type") {
            if (!single)
                return nullptr;
            single = single->getType();
        } else if (segment == "*") {
            if (auto container = asContainer(single))
                fanned = fanOut(container->values());
        } else {
            auto container = asContainer(single);
            if (!container)
                return nullptr;
            single = container->get(segment);
        }
    }
    if (fanned)
        return fanned;
    if (!single)
        return nullptr;
    // A single object is wrapped in a vector, so callers handle both kinds of search alike.
    auto answer = newResult();
    answer->add(single);
    return answer;
}

// Runs the path from each direct value and lists that starting value, not the object the path
// reached. A path that leads nowhere gives an empty vector, not null.
std::shared_ptr<MObjectVector> IContainer::searchByPathValue(const std::string& path,
                                                             const std::string& pattern)
{
    auto answer = newResult();
    for (const auto& value : values()) {
        auto container = asContainer(value);
        if (!container)
            continue;
        auto reached = container->searchByPath(path);
        if (!reached)
            continue;
        // Entries are tested for null because a fanned search adds whatever get returned for the
        // last segment.
        for (const auto& entry : reached->getItems())
            if (entry && MString::match(entry->toString(), pattern))
                answer->add(value);
    }
    return answer;
}

} // namespace NReflection
