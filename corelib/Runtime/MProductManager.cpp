#include "Runtime/MProductManager.h"

#include "Reflection/ClassDefinition.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MProductManager, "MCompound", MProductManager_FIELDS)

MProductManager::Shared& MProductManager::Singleton()
{
    static Shared manager = Create();
    return manager;
}

bool MProductManager::initialize()
{
    MCompound::initialize();
    setProducts(MProductCollection::Create());
    return true;
}

template <class Make> std::shared_ptr<MProduct> MProductManager::makeOnce(const std::string& name, Make make)
{
    auto products = getProducts();
    if (!products)
        return nullptr;
    if (auto known = products->getItem(name))
        return known;
    auto product = make();
    if (product)
        products->setItem(name, product);
    return product;
}

std::shared_ptr<MProduct> MProductManager::createProduct(const std::string& name, const std::string& title,
                                                         const NCore::Version& version,
                                                         const std::vector<std::string>& componentNames)
{
    return makeOnce(name, [&] { return MProduct::Create(name, title, version, componentNames); });
}

std::shared_ptr<MProduct> MProductManager::createProduct(const std::string& name, const std::string& title,
                                                         const NCore::Version& version,
                                                         const std::string& componentNames)
{
    return createProduct(name, title, version, MProduct::splitNames(componentNames));
}

std::shared_ptr<MProduct> MProductManager::createProduct(const std::string& name, const std::string& title,
                                                         const NCore::Version& version,
                                                         const std::shared_ptr<MStringList>& componentNames)
{
    return createProduct(name, title, version,
                         componentNames ? componentNames->getValue() : std::vector<std::string>());
}

std::shared_ptr<MProduct> MProductManager::createProduct(const std::string& name)
{
    return makeOnce(name, [&] { return MProduct::Create(name); });
}

std::shared_ptr<MComponent> MProductManager::findComponent(const std::string& name) const
{
    auto products = getProducts();
    if (!products)
        return nullptr;
    for (uint64_t i = 0; i < products->getItemCount(); ++i) {
        auto product = products->getItem(i);
        if (!product)
            continue;
        if (auto component = product->getComponent(name))
            return component;
    }
    return nullptr;
}

std::shared_ptr<MProduct> MProductManager::getProduct(const std::string& name) const
{
    auto products = getProducts();
    return products ? products->getItem(name) : nullptr;
}

bool MProductManager::setProduct(const std::string& name, const std::shared_ptr<MProduct>& product)
{
    auto products = getProducts();
    return products && products->setItem(name, product);
}

bool MProductManager::removeProduct(const std::string& name)
{
    auto products = getProducts();
    return products && products->removeItem(name);
}

std::vector<std::shared_ptr<MString>> MProductManager::getProductKeys() const
{
    auto products = getProducts();
    return products ? products->getKeys() : std::vector<std::shared_ptr<MString>>();
}

std::vector<std::shared_ptr<MProduct>> MProductManager::getProductValues() const
{
    auto products = getProducts();
    return products ? products->getValues() : std::vector<std::shared_ptr<MProduct>>();
}

uint64_t MProductManager::getProductCount() const
{
    auto products = getProducts();
    return products ? products->getItemCount() : 0;
}

} // namespace NReflection
