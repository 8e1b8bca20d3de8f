#pragma once

#include "Reflection/ITraverser.h"

namespace NReflection {

// The depth-first walk. It registers no type of its own: its type is "MObject".
class MTraverser : public MObject, public ITraverser
{
    ZAVREK_UNREGISTERED_CLASS(MTraverser, MObject, int depth = 0; MVisitedSet visited;
                              std::shared_ptr<MFilter> filter;)

public:
    int getDepth() const override { return record()->depth; }
    void setDepth(int depth) override { record()->depth = depth; }
    MVisitedSet& getVisited() override { return record()->visited; }
    void setVisited(const MVisitedSet& visited) override { record()->visited = visited; }
    bool traverse(const MObject::Shared& root, IVisitor& visitor,
                  const std::shared_ptr<MFilter>& filter) override;

    // Enters one object and walks its items; false when the object was already entered, is refused by the
    // filter or is empty.
    virtual bool traverse_rec(const MObject::Shared& object, IVisitor& visitor);

    void incrementDepth() { setDepth(getDepth() + 1); }
    void decrementDepth() { setDepth(getDepth() - 1); }
    void setFilter(const std::shared_ptr<MFilter>& filter) { record()->filter = filter; }
    std::shared_ptr<MFilter> getFilter() const { return record()->filter; }

private:
    Private* record() const { return getPrivateMTraverser(); }
};

} // namespace NReflection
