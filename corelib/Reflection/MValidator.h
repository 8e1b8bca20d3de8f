#pragma once

#include "Reflection/MCompound.h"

namespace NReflection {

#define MValidator_FIELDS(F, C) F(C, OBJECT, Target, MObject)

// Answers whether its target may be read, changed or removed, from the Constraint attributes of the
// target's own decorator. It only reads: asking changes nothing.
class MValidator : public MCompound
{
    ZAVREK_CLASS(MValidator, MCompound, MValidator_FIELDS)

public:
    static Shared Create(const MObject::Shared& target);

    // The target when it is a container, else null.
    std::shared_ptr<MContainer> getContainerTarget() const;

    virtual bool isAccessible();
    virtual bool isConstant();
    virtual bool isRequired();
    virtual bool canChange();
    virtual bool canRemove();

    // Truth of an attribute value: a scalar whose text reads as true the way MBoolean reads it.
    static bool readTruth(const MObject::Shared& value);

protected:
    MObject::Shared targetAttribute(const std::string& key) const;
};

} // namespace NReflection
