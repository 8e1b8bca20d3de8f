#pragma once

#include "Process/MAtomicSlot.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MEntity.h"

namespace NProcess {

class MRunnable;

using NReflection::MBoolean;
using NReflection::MObject;

#define MParameter_FIELDS(F, C)                                                                              \
    F(C, ATOMIC_OBJECT, DataObject, MObject)                                                                 \
    F(C, ATOMIC, IsEnabled, MBoolean)

// The base of every typed parameter: a reflected entity that a runnable owns as the value of its field of
// the same name. "DataObject" holds the parameter's own value; unset, readers fall back to the default of
// the typed subclass ("Default", declared there as an ATOMIC field too).
//
// The user interface thread replaces the value while a render reads it on a worker: every value field is
// an atomic slot and every store puts a new object there, so a reader always holds a whole, live value.
class MParameter : public NReflection::MEntity
{
    ZAVREK_CLASS(MParameter, NReflection::MEntity, MParameter_FIELDS)
    ZAVREK_ATOMIC_FIELD_STORE

public:
    bool initialize() override;
    // Puts a deep copy of "Default" into "DataObject" (or unsets it when there is no default); refused for
    // a disabled parameter and for a class without a "Default" field.
    bool resetToDefault() override;
    std::string toString() const override;
    virtual bool valueIsSet() const;

    // The owner, when it is a runnable.
    std::shared_ptr<MRunnable> getRunnable() const;

    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
};

} // namespace NProcess
