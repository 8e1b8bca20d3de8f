#include "Reflection/MDirectory.h"

#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MStringList.h"

#include <algorithm>
#include <unordered_set>

namespace NReflection {

ZAVREK_DEFINE_CLASS(MDirectory, "MEntity", MDirectory_FIELDS,
                    // Editors offer any object or a sub-folder as a child.
                    type->setFieldProperty("Children", Attribute::ConstraintAccepts,
                                           MStringList::CreateFromString("MObject,MDirectory"));)

bool MDirectory::initialize()
{
    MEntity::initialize();
    // A copy made from another directory shares its vector; only a directory without one gets a new one.
    if (!getChildren())
        setChildren(MObjectVector::Create());
    return true;
}

MDirectory::Shared MDirectory::Create(const std::string& name, const std::string& description) const
{
    auto directory = Create();
    directory->setNameValue(name);
    directory->setDescriptionValue(description);
    return directory;
}

uint64_t MDirectory::getChildCount() const
{
    auto children = getChildren();
    return children ? children->getItemCount() : 0;
}

MObject::Shared MDirectory::getChild(uint64_t index) const
{
    auto children = getChildren();
    return children ? children->getItem(index) : nullptr;
}

bool MDirectory::hasChild(uint64_t index) const
{
    return index < getChildCount();
}

bool MDirectory::hasChild(const MObject::Shared& object) const
{
    auto children = getChildren();
    return children && children->containsItem(object);
}

bool MDirectory::wouldHoldItself(const MObject::Shared& object) const
{
    if (!object || object->isScalar())
        return false;
    auto children = getChildren();
    if (isWithin(object.get()) || (children && children->isWithin(object.get())))
        return true;
    // A directory below the object may be reached by no owner or holder link from here, as a child that
    // already had an owner is listed without being owned, and a per-class copy shares the Children vector
    // of its source without holding it.
    if (!isDirectory(object))
        return false;
    std::vector<Shared> pending{std::static_pointer_cast<MDirectory>(object)};
    std::unordered_set<const MDirectory*> seen;
    while (!pending.empty()) {
        auto directory = std::move(pending.back());
        pending.pop_back();
        if (!seen.insert(directory.get()).second)
            continue;
        auto inner = directory->getChildren();
        if (directory.get() == this || (children && inner == children))
            return true;
        if (inner)
            for (const auto& child : inner->getItems())
                if (isDirectory(child))
                    pending.push_back(std::static_pointer_cast<MDirectory>(child));
    }
    return false;
}

bool MDirectory::acceptsChild(const MObject::Shared& object) const
{
    auto children = getChildren();
    return children && children->accepts(object) && !wouldHoldItself(object);
}

bool MDirectory::addChild(const MObject::Shared& object)
{
    auto children = getChildren();
    return children && !wouldHoldItself(object) && children->add(object);
}

bool MDirectory::setChild(uint64_t index, const MObject::Shared& object)
{
    auto children = getChildren();
    return children && !wouldHoldItself(object) && children->set(index, object);
}

bool MDirectory::removeChild(uint64_t index)
{
    auto children = getChildren();
    return children && children->removeItem(index);
}

bool MDirectory::removeChild(const MObject::Shared& object)
{
    auto children = getChildren();
    return children && children->removeItemValue(object);
}

bool MDirectory::isDirectory(const MObject::Shared& object)
{
    if (!object)
        return false;
    auto type = object->getType();
    return type && type->is(Class()) && std::dynamic_pointer_cast<MDirectory>(object) != nullptr;
}

std::shared_ptr<MObjectVector> MDirectory::getChildDirectories() const
{
    auto result = MObjectVector::Create();
    auto children = getChildren();
    if (children)
        for (const auto& child : children->getItems())
            if (isDirectory(child))
                result->addItem(child);
    return result;
}

std::shared_ptr<MObjectVector> MDirectory::getChildItems() const
{
    auto result = MObjectVector::Create();
    auto children = getChildren();
    if (children)
        for (const auto& child : children->getItems())
            if (child && !isDirectory(child))
                result->addItem(child);
    return result;
}

void MDirectory::collect(const std::shared_ptr<MObjectVector>& into, bool directories, bool items,
                         std::vector<const MDirectory*>& path) const
{
    auto children = getChildren();
    if (!children)
        return;
    path.push_back(this);
    // The count is read again on every step, as the children may change while the result is filled.
    for (uint64_t i = 0; i < children->getItemCount(); ++i) {
        auto child = children->getItem(i);
        if (!child)
            continue;
        if (isDirectory(child)) {
            auto directory = std::static_pointer_cast<MDirectory>(child);
            if (directories)
                into->addItem(child);
            if (std::find(path.begin(), path.end(), directory.get()) == path.end())
                directory->collect(into, directories, items, path);
        } else if (items) {
            into->addItem(child);
        }
    }
    path.pop_back();
}

std::shared_ptr<MObjectVector> MDirectory::getAllChildren(const std::shared_ptr<MObjectVector>& into) const
{
    if (into) {
        std::vector<const MDirectory*> path;
        collect(into, true, true, path);
    }
    return into;
}

std::shared_ptr<MObjectVector>
MDirectory::getAllChildDirectories(const std::shared_ptr<MObjectVector>& into) const
{
    if (into) {
        std::vector<const MDirectory*> path;
        collect(into, true, false, path);
    }
    return into;
}

std::shared_ptr<MObjectVector> MDirectory::getAllChildItems(const std::shared_ptr<MObjectVector>& into) const
{
    if (into) {
        std::vector<const MDirectory*> path;
        collect(into, false, true, path);
    }
    return into;
}

std::shared_ptr<MObjectVector> MDirectory::getAllChildren() const
{
    return getAllChildren(MObjectVector::Create());
}

std::shared_ptr<MObjectVector> MDirectory::getAllChildDirectories() const
{
    return getAllChildDirectories(MObjectVector::Create());
}

std::shared_ptr<MObjectVector> MDirectory::getAllChildItems() const
{
    return getAllChildItems(MObjectVector::Create());
}

MDirectory::Shared MDirectory::getParentDirectory(const MObject::Shared& object) const
{
    if (!object)
        return std::const_pointer_cast<MDirectory>(
            std::static_pointer_cast<const MDirectory>(shared_from_this()));
    auto owner = object->getOwner();
    if (!owner)
        return nullptr;
    auto parent = owner->getOwner();
    return isDirectory(parent) ? std::static_pointer_cast<MDirectory>(parent) : nullptr;
}

MDirectory::Shared MDirectory::getParentDirectory() const
{
    auto owner = getOwner();
    if (!owner)
        return nullptr;
    auto parent = owner->getOwner();
    return isDirectory(parent) ? std::static_pointer_cast<MDirectory>(parent) : nullptr;
}

} // namespace NReflection
