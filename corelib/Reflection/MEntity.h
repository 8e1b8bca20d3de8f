#pragma once

#include "Reflection/MCompound.h"
#include "Reflection/MIndex.h"
#include "Reflection/MString.h"
#include "Reflection/MUUID.h"

namespace NReflection {

#define MEntity_FIELDS(F, C)                                                                                 \
    F(C, OVERRIDE(SCALAR), Name, MString)                                                                    \
    F(C, OVERRIDE(SCALAR), Index, MIndex)                                                                    \
    F(C, OVERRIDE(SCALAR), UUID, MUUID)                                                                      \
    F(C, SCALAR, Description, MString)

// The reflected base of every named model object. An empty "UUID" field reads as the nil UUID, so it
// gives the same answer on every call.
class MEntity : public MCompound, public IEntity
{
    ZAVREK_CLASS(MEntity, MCompound, MEntity_FIELDS)

public:
    virtual std::shared_ptr<MObjectVector> getProperties() { return nullptr; }
};

} // namespace NReflection
