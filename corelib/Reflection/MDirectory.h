#pragma once

#include "Reflection/MEntity.h"
#include "Reflection/MObjectVector.h"

namespace NReflection {

#define MDirectory_FIELDS(F, C) F(C, OBJECT, Children, MObjectVector)

// A named folder of the object model: an ordered list of children, any of which may be a directory
// itself. The directory owns its Children vector, and the vector owns each child that had no owner, so
// the way up from a child runs child, vector, directory.
class MDirectory : public MEntity
{
    ZAVREK_CLASS(MDirectory, MEntity, MDirectory_FIELDS)

public:
    bool initialize() override;

    // A new directory with the name and description; the object it is called on plays no part.
    Shared Create(const std::string& name, const std::string& description) const;

    uint64_t getChildCount() const;
    MObject::Shared getChild(uint64_t index) const;
    bool hasChild(uint64_t index) const;
    bool hasChild(const MObject::Shared& object) const;
    // A directory takes no child that would make it hold itself: the directory itself, a directory
    // above it, or one that shares its Children vector (a per-class copy), at any depth below the child.
    bool acceptsChild(const MObject::Shared& object) const;
    bool addChild(const MObject::Shared& object);
    bool setChild(uint64_t index, const MObject::Shared& object);
    bool removeChild(uint64_t index);
    bool removeChild(const MObject::Shared& object);

    // New vectors of the direct children that are directories, and of those that are not, in child order.
    std::shared_ptr<MObjectVector> getChildDirectories() const;
    std::shared_ptr<MObjectVector> getChildItems() const;
    // Everything below the directory, depth-first: a directory comes before its own contents.
    std::shared_ptr<MObjectVector> getAllChildren() const;
    std::shared_ptr<MObjectVector> getAllChildDirectories() const;
    std::shared_ptr<MObjectVector> getAllChildItems() const;

    // The directory whose Children vector owns this directory (or the object); empty when there is none.
    // An empty object gives this directory itself.
    Shared getParentDirectory() const;
    Shared getParentDirectory(const MObject::Shared& object) const;

    static bool isDirectory(const MObject::Shared& object);

protected:
    std::shared_ptr<MObjectVector> getAllChildren(const std::shared_ptr<MObjectVector>& into) const;
    std::shared_ptr<MObjectVector> getAllChildDirectories(const std::shared_ptr<MObjectVector>& into) const;
    std::shared_ptr<MObjectVector> getAllChildItems(const std::shared_ptr<MObjectVector>& into) const;

private:
    bool wouldHoldItself(const MObject::Shared& object) const;
    // Directories can end up holding each other (a child that already had an owner is listed without
    // being owned), so the walk skips a directory that is already on its way down.
    void collect(const std::shared_ptr<MObjectVector>& into, bool directories, bool items,
                 std::vector<const MDirectory*>& path) const;
};

} // namespace NReflection
