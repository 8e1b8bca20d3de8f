#pragma once

#include "Reflection/MEntity.h"

namespace NReflection {
class MTypeCollection;
}

namespace NModel {

// The common base of the project and of the libraries that belong to it: what the user interface asks of
// either is the object it shows and the commands it offers.
class MModelEntity : public NReflection::MEntity
{
    ZAVREK_CLASS(MModelEntity, NReflection::MEntity, ZAVREK_NO_FIELDS)

public:
    // The main object the entity's window shows; none here.
    virtual NReflection::MObject::Shared getContent() { return nullptr; }
    // The command types the entity offers; none here.
    virtual std::shared_ptr<NReflection::MTypeCollection> getCommandTypes() { return nullptr; }
};

} // namespace NModel
