#pragma once

#include "Reflection/MEntity.h"

namespace NMedia {

// The base media object: anything that delivers frames. Only what the media factory relies on is here: the
// type every media type descends from and a new object's identity.
//
// It stands on the entity until the model's library item exists, which it then derives from.
class MMedia : public NReflection::MEntity
{
    ZAVREK_CLASS(MMedia, NReflection::MEntity, ZAVREK_NO_FIELDS)

public:
    bool initialize() override;
};

} // namespace NMedia
