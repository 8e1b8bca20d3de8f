#pragma once

// Reflected test classes shared by the object-core tests.

#include "Reflection/MEntity.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"
#include "Runtime/MRuntime.h"

#include <string>
#include <vector>

namespace ReflectionProbes {

using namespace NReflection;

// Reads and writes an object's decorator slot without creating anything.
struct DecoratorSlot : MObject
{
    using MObject::private_getDecorator;
    using MObject::private_setDecorator;
};

inline MObject::Shared decoratorOf(const MObject::Shared& object)
{
    MObject* raw = object.get();
    return DecoratorSlot::private_getDecorator(raw);
}

// The text of a string value, "<none>" for anything else.
inline std::string stringText(const MObject::Shared& value)
{
    auto string = std::dynamic_pointer_cast<MString>(value);
    return string ? string->getValue() : std::string("<none>");
}

// A string object holding the text.
inline MObject::Shared text(const std::string& value)
{
    return MString::Create(value);
}

// The items of a vector in order; none for no vector.
inline MObjectList itemsOf(const std::shared_ptr<MObjectVector>& vector)
{
    return vector ? MObjectList(vector->values()) : MObjectList();
}

// The names of the fields the type has, in their order.
std::vector<std::string> fieldNames(const MType::Shared& type);

// The texts of a list of keys, "<null>" for an absent one.
inline std::vector<std::string> names(const std::vector<std::shared_ptr<MString>>& keys)
{
    std::vector<std::string> out;
    for (const auto& key : keys)
        out.push_back(key ? key->getValue() : "<null>");
    return out;
}

#define ProbeEntity_FIELDS(F, C)                                                                             \
    F(C, SCALAR, Label, MString)                                                                             \
    F(C, OBJECT, Child, MEntity)                                                                             \
    F(C, WEAK, Peer, MObject)

// An entity that records every change reaching its handlers and answers them as told.
class ProbeEntity : public MEntity
{
    ZAVREK_CLASS(ProbeEntity, MEntity, ProbeEntity_FIELDS)

public:
    struct Change
    {
        std::string kind;
        const MObject* source;
        const MObject* container;
        std::string key;
        const MObject* item;
    };

    bool initialize() override;
    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;

    std::vector<Change> changes;
    bool answer = false;        // what the handlers answer: true stops the change here
    bool tellObservers = false; // pass changes on to the observers from the handler
    int initializeCalls = 0;
    uint32_t bitsAtInitialize = 0;
};

// Sets the process-wide notification switch for one scope and puts the old value back.
class NotificationSwitch
{
public:
    explicit NotificationSwitch(bool on) : m_saved(MRuntime::notificationsEnabled())
    {
        MRuntime::enableNotifications(on);
    }
    ~NotificationSwitch() { MRuntime::enableNotifications(m_saved); }
    NotificationSwitch(const NotificationSwitch&) = delete;
    NotificationSwitch& operator=(const NotificationSwitch&) = delete;

private:
    bool m_saved;
};

} // namespace ReflectionProbes
