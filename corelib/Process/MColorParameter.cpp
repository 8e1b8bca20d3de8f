/*
 * Defines the colour parameter's class and its hand-written sampling flag, which lives in the
 * private data. The typed accessors wrap that member, and the private_ pair offers it through
 * plain object pointers.
 */
#include "Process/MColorParameter.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MColorParameter, "MParameter", MColorParameter_FIELDS)

std::shared_ptr<MBoolean> MColorParameter::getIsSampling() const
{
    return getPrivateMColorParameter()->IsSampling;
}

// A plain store: an undo step for it could not be replayed, the type having no such field.
bool MColorParameter::setIsSampling(const std::shared_ptr<MBoolean>& value)
{
    getPrivateMColorParameter()->IsSampling = value;
    return true;
}

// A flag that was never set, or was set to null, reads as false.
bool MColorParameter::getIsSamplingValue() const
{
    const auto& sampling = getPrivateMColorParameter()->IsSampling;
    return sampling && sampling->getValue();
}

bool MColorParameter::setIsSamplingValue(const bool& value)
{
    return setIsSampling(MBoolean::Create(value));
}

// The cast is unchecked, so the object must be a MColorParameter.
MObject::Shared MColorParameter::private_getIsSampling(MObject* const& object)
{
    return static_cast<MColorParameter*>(object)->getIsSampling();
}

bool MColorParameter::private_setIsSampling(MObject* const& object, const MObject::Shared& value)
{
    // The value arrives as a general object, so it goes through the checked store instead of
    // setIsSampling.
    return detail::storeChecked(
        static_cast<MColorParameter*>(object)->getPrivateMColorParameter()->IsSampling, value);
}

MColorParameter::Shared MColorParameter::Create(const std::string& name, const NCore::RGBColor& defaultValue)
{
    auto parameter = ParameterValue::create<MColorParameter>(name, defaultValue);
    parameter->setCanSample(MBoolean::Create(true));
    return parameter;
}

} // namespace NProcess
