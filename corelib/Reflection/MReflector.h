#pragma once

#include "Reflection/MEntity.h"

namespace NReflection {

// Base of the meta-objects of the registry (types, fields, methods, packages, plug-ins): kept out of
// the undo history and of change notification, and each given a UUID.
class MReflector : public MEntity, public IReflector
{
    ZAVREK_CLASS(MReflector, MEntity, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;
    void onItemSet(const std::string&, const MObject::Shared&, const MObject::Shared&) override {}
    void onItemInserted(uint64_t, const std::string&, const MObject::Shared&) override {}
    void onItemRemoved(const std::string&, const MObject::Shared&) override {}

protected:
    // What a meta-object holds is no part of any tree that edits reach: it takes up nothing when it
    // joins the registry, which is still being built then.
    std::vector<MObject::Shared> heldItems() override { return {}; }
};

} // namespace NReflection
