#pragma once

#include "Reflection/MCompound.h"
#include "Reflection/MObjectVector.h"

namespace NReflection {

#define MContext_FIELDS(F, C) F(C, OBJECT, ContextItems, MObjectVector)

// An ordered list of the objects a piece of work is about (a selection, the objects of a running
// operation). Items may repeat and may be empty; an item keeps an owner it already has. Observers of
// the context hear of every change of its own item list, with the context as the source.
class MContext : public MCompound
{
    ZAVREK_CLASS(MContext, MCompound, MContext_FIELDS)

public:
    bool initialize() override;

    uint64_t getContextItemCount() const;
    MObject::Shared getContextItem(uint64_t index) const;
    bool addContextItem(const MObject::Shared& object);
    // Grows the list with empty items when the index lies beyond its end.
    bool setContextItem(uint64_t index, const MObject::Shared& object);
    // Every occurrence of that very object.
    bool removeContextItem(const MObject::Shared& object);
    bool removeContextItem(uint64_t index);
    bool removeContextItems(const std::shared_ptr<MObjectVector>& objects);
    bool hasContextItem(uint64_t index) const;
    MObject::Shared getLastContextItem() const;
    MObject::Shared getLastContextItemOfType(const std::shared_ptr<MType>& type) const;
    MObject::Shared findContextItem(const std::shared_ptr<MType>& type) const;
    MObject::Shared findContextItem(const std::shared_ptr<MTypeVector>& types) const;
    MObject::Shared findContextItem(const std::string& typeNames) const;
    std::shared_ptr<MObjectVector> findContextItems(const std::shared_ptr<MType>& type) const;
    std::shared_ptr<MObjectVector> findContextItems(const std::shared_ptr<MTypeVector>& types) const;
    // The most recent item whose type, or an ancestor of it, is associated with the command type or a
    // type derived from it.
    MObject::Shared getLastContextItemWithCommand(const std::shared_ptr<MType>& commandType) const;
    // Depth first through the items that are containers and own what they hold (not through weak
    // items), each object once.
    MObject::Shared findContextItemRec(const std::shared_ptr<MType>& type) const;
    std::shared_ptr<MObjectVector> findContextItemsRec(const std::shared_ptr<MType>& type) const;

    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;

private:
    static bool isOfType(const MObject::Shared& item, const std::shared_ptr<MType>& type);
};

} // namespace NReflection
