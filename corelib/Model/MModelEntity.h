#pragma once

#include "Reflection/MEntity.h"
#include "Reflection/MTypeCollection.h"

namespace NModel {

// The common base of the project model and of every library that belongs to one: what the user interface
// asks of a model-side entity, the object its window shows and the command types it offers.
class MModelEntity : public NReflection::MEntity
{
    ZAVREK_CLASS(MModelEntity, NReflection::MEntity, ZAVREK_NO_FIELDS)

public:
    // The entity's main content object; none here.
    virtual NReflection::MObject::Shared getContent() { return nullptr; }
    // The command types the entity offers; none here.
    virtual std::shared_ptr<NReflection::MTypeCollection> getCommandTypes() { return nullptr; }
};

} // namespace NModel
