#include "Reflection/MContainerDecorator.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MContainerDecorator, "MObjectDecorator", MContainerDecorator_FIELDS,
                    MContainerUIDecorator::Class();
                    MContainerConstraintDecorator::Class(); MItemDecoratorCollection::Class();
                    MItemDecorator::Class();)
ZAVREK_DEFINE_CONTAINER_CLASS(MContainerDecoratorCollection)

bool MContainerDecorator::initialize()
{
    MCompound::initialize();
    // Stored directly: every type record is given a container decorator while the registry is still
    // being built, before the types that the setter protocol would look up exist. A new decorator has
    // nothing that could record the change.
    auto collection = MItemDecoratorCollection::Create();
    collection->setOwner(shared_from_this());
    getPrivateMContainerDecorator()->ItemDecorators = collection;
    return true;
}

bool MContainerDecorator::setItemDecorator(const std::string& key,
                                           const std::shared_ptr<MItemDecorator>& decorator)
{
    auto collection = getItemDecorators();
    return collection && collection->setItem(key, decorator);
}

bool MContainerDecorator::setItemDecorator(const std::shared_ptr<MString>& key,
                                           const std::shared_ptr<MItemDecorator>& decorator)
{
    return key && setItemDecorator(key->getValue(), decorator);
}

std::shared_ptr<MItemDecorator> MContainerDecorator::getItemDecorator(const std::string& key) const
{
    auto collection = getItemDecorators();
    return collection ? collection->getItem(key) : nullptr;
}

std::shared_ptr<MItemDecorator>
MContainerDecorator::getItemDecorator(const std::shared_ptr<MString>& key) const
{
    return key ? getItemDecorator(key->getValue()) : nullptr;
}

bool MContainerDecorator::hasItemDecorator(const std::string& key) const
{
    auto collection = getItemDecorators();
    return collection && collection->hasItemKey(key);
}

bool MContainerDecorator::hasItemDecorator(const std::shared_ptr<MString>& key) const
{
    return key && hasItemDecorator(key->getValue());
}

bool MContainerDecorator::removeItemDecorator(const std::string& key)
{
    auto collection = getItemDecorators();
    return collection && collection->removeItem(key);
}

bool MContainerDecorator::removeItemDecorator(const std::shared_ptr<MString>& key)
{
    return key && removeItemDecorator(key->getValue());
}

std::vector<std::shared_ptr<MString>> MContainerDecorator::getItemDecoratorKeys() const
{
    // New key objects: changing one must not re-key the collection behind its back.
    std::vector<std::shared_ptr<MString>> keys;
    if (auto collection = getItemDecorators())
        for (const auto& key : collection->getKeys())
            keys.push_back(MString::Create(key->getValue()));
    return keys;
}

std::vector<std::shared_ptr<MItemDecorator>> MContainerDecorator::getItemDecoratorValues() const
{
    auto collection = getItemDecorators();
    return collection ? collection->getValues() : std::vector<std::shared_ptr<MItemDecorator>>();
}

uint64_t MContainerDecorator::getItemDecoratorCount() const
{
    auto collection = getItemDecorators();
    return collection ? collection->getItemCount() : 0;
}

bool MContainerDecorator::acceptsItemDecorator(const std::shared_ptr<MItemDecorator>& decorator) const
{
    auto collection = getItemDecorators();
    return collection && collection->accepts(decorator);
}

} // namespace NReflection
