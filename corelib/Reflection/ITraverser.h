#pragma once

#include "Reflection/MObject.h"

#include <set>

namespace NReflection {

class MFilter;
class IVisitor;

// The objects one walk has entered, ordered by identity. It holds them, so they stay alive until the
// next walk starts.
using MVisitedSet = std::set<std::shared_ptr<MObject>>;

// Walks the graph below a root depth first, entering every object at most once.
class ITraverser
{
public:
    virtual ~ITraverser() = default;
    virtual int getDepth() const = 0;
    virtual void setDepth(int depth) = 0;
    virtual MVisitedSet& getVisited() = 0;
    virtual void setVisited(const MVisitedSet& visited) = 0;
    virtual bool traverse(const std::shared_ptr<MObject>& root, IVisitor& visitor,
                          const std::shared_ptr<MFilter>& filter) = 0;

    static ITraverser* Cast(MObject* const& object) { return dynamic_cast<ITraverser*>(object); }
    static std::shared_ptr<ITraverser> Cast(const std::shared_ptr<MObject>& object)
    {
        return std::dynamic_pointer_cast<ITraverser>(object);
    }
};

// Told of every object a walk enters and of every item it could follow; each answer says whether the walk
// descends into the item.
class IVisitor
{
public:
    virtual ~IVisitor() = default;
    virtual bool visitCompoundField(const std::shared_ptr<MObject>& compound, const std::string& name,
                                    const std::shared_ptr<MObject>& value, ITraverser& traverser) = 0;
    virtual bool visitVectorItem(const std::shared_ptr<MObject>& vector, uint64_t index,
                                 const std::shared_ptr<MObject>& item, ITraverser& traverser) = 0;
    virtual bool visitSetItem(const std::shared_ptr<MObject>& set, const std::shared_ptr<MObject>& item,
                              ITraverser& traverser) = 0;
    virtual bool visitMapItem(const std::shared_ptr<MObject>& map, MObject& key,
                              const std::shared_ptr<MObject>& value, ITraverser& traverser) = 0;
    virtual bool visitCollectionItem(const std::shared_ptr<MObject>& collection, MObject& key,
                                     const std::shared_ptr<MObject>& value, ITraverser& traverser) = 0;
    virtual bool visitObject(const std::shared_ptr<MObject>& object, ITraverser& traverser) = 0;
    virtual bool visitAny(const std::shared_ptr<MObject>& object, ITraverser& traverser) = 0;

    static IVisitor* Cast(MObject* const& object) { return dynamic_cast<IVisitor*>(object); }
    static std::shared_ptr<IVisitor> Cast(const std::shared_ptr<MObject>& object)
    {
        return std::dynamic_pointer_cast<IVisitor>(object);
    }
};

// Keeps whole objects, and everything below them, out of a walk.
class IFilter
{
public:
    virtual ~IFilter() = default;
    virtual bool matches(const std::shared_ptr<MObject>& object) = 0;

    static IFilter* Cast(MObject* const& object) { return dynamic_cast<IFilter*>(object); }
    static std::shared_ptr<IFilter> Cast(const std::shared_ptr<MObject>& object)
    {
        return std::dynamic_pointer_cast<IFilter>(object);
    }
};

} // namespace NReflection
