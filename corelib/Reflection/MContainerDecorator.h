#pragma once

#include "Reflection/MContainerConstraintDecorator.h"
#include "Reflection/MContainerUIDecorator.h"
#include "Reflection/MItemDecorator.h"

namespace NReflection {

// "UI" and "Constraint" are declared again with the container kinds of their groups, with storage of
// their own as in MItemDecorator.
#define MContainerDecorator_FIELDS(F, C)                                                                     \
    F(C, OBJECT, UI, MContainerUIDecorator)                                                                  \
    F(C, OBJECT, Constraint, MContainerConstraintDecorator)                                                  \
    F(C, OBJECT, ItemDecorators, MItemDecoratorCollection)

// The decorator of a container, compound or type: its own attributes, and one item decorator per
// decorated item or field, under the item's key.
class MContainerDecorator : public MObjectDecorator
{
    ZAVREK_CLASS(MContainerDecorator, MObjectDecorator, MContainerDecorator_FIELDS)

public:
    // Gives the decorator its item decorator collection. It keeps the notification bits every object
    // starts with, unlike the other decorators.
    bool initialize() override;

    // Item decorators by item key. Without a collection (only after it was set to null) nothing is
    // found and nothing can be stored.
    bool setItemDecorator(const std::string& key, const std::shared_ptr<MItemDecorator>& decorator);
    bool setItemDecorator(const std::shared_ptr<MString>& key,
                          const std::shared_ptr<MItemDecorator>& decorator);
    std::shared_ptr<MItemDecorator> getItemDecorator(const std::string& key) const;
    std::shared_ptr<MItemDecorator> getItemDecorator(const std::shared_ptr<MString>& key) const;
    bool hasItemDecorator(const std::string& key) const;
    bool hasItemDecorator(const std::shared_ptr<MString>& key) const;
    bool removeItemDecorator(const std::string& key);
    bool removeItemDecorator(const std::shared_ptr<MString>& key);
    std::vector<std::shared_ptr<MString>> getItemDecoratorKeys() const;
    std::vector<std::shared_ptr<MItemDecorator>> getItemDecoratorValues() const;
    uint64_t getItemDecoratorCount() const;
    bool acceptsItemDecorator(const std::shared_ptr<MItemDecorator>& decorator) const;
};

using MContainerDecoratorCollectionBase = MCollection<MString, MContainerDecorator>;

class MContainerDecoratorCollection : public MContainerDecoratorCollectionBase
{
    ZAVREK_CLASS(MContainerDecoratorCollection, MContainerDecoratorCollectionBase, ZAVREK_NO_FIELDS)
};

} // namespace NReflection
