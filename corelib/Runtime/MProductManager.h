#pragma once

#include "Runtime/MProduct.h"

namespace NReflection {

#define MProductManager_FIELDS(F, C) F(C, OBJECT, Products, MProductCollection)

// The registry of products: makes each product once by name and finds components by name across all
// products, the first product made winning.
class MProductManager : public MCompound
{
    ZAVREK_CLASS(MProductManager, MCompound, MProductManager_FIELDS)

public:
    static Shared& Singleton();

    bool initialize() override;

    // The product of that name; a new one is made (and filed at the end) only when there is none, and
    // the other arguments are not applied to a product that exists.
    std::shared_ptr<MProduct> createProduct(const std::string& name, const std::string& title,
                                            const NCore::Version& version,
                                            const std::vector<std::string>& componentNames);
    std::shared_ptr<MProduct> createProduct(const std::string& name, const std::string& title,
                                            const NCore::Version& version, const std::string& componentNames);
    std::shared_ptr<MProduct> createProduct(const std::string& name, const std::string& title,
                                            const NCore::Version& version,
                                            const std::shared_ptr<MStringList>& componentNames);
    std::shared_ptr<MProduct> createProduct(const std::string& name);

    // The first component of that name, products searched in filing order.
    std::shared_ptr<MComponent> findComponent(const std::string& name) const;

    std::shared_ptr<MProduct> getProduct(const std::string& name) const;
    bool setProduct(const std::string& name, const std::shared_ptr<MProduct>& product);
    bool removeProduct(const std::string& name);
    std::vector<std::shared_ptr<MString>> getProductKeys() const;
    std::vector<std::shared_ptr<MProduct>> getProductValues() const;
    uint64_t getProductCount() const;

private:
    template <class Make> std::shared_ptr<MProduct> makeOnce(const std::string& name, Make make);
};

} // namespace NReflection
