#pragma once

#include "Reflection/ITraverser.h"
#include "Reflection/MCompound.h"

namespace NReflection {

// A filter that lets every object through; filters that decide something derive from it.
class MFilter : public MCompound, public IFilter
{
    ZAVREK_CLASS(MFilter, MCompound, ZAVREK_NO_FIELDS)

public:
    bool matches(const MObject::Shared&) override { return true; }
};

} // namespace NReflection
