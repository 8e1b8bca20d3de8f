#pragma once

#include <string>

namespace NCore {

// A plain named record with a random identity. Equality is identity: two entities are the same when their
// UUID texts are, whatever their names say.
class Entity
{
public:
    // Empty name and description, a fresh random version-4 UUID.
    Entity();
    // Named, with no identity yet (empty UUID text); a null pointer gives an empty name.
    explicit Entity(const char* name);
    Entity(const Entity& other);

    // Takes over the other's identity only; this entity keeps its own name and description.
    Entity& operator=(const Entity& other);

    bool operator==(const Entity& other) const { return m_uuid == other.m_uuid; }
    bool operator!=(const Entity& other) const { return !(*this == other); }

    void setName(const std::string& name) { m_name = name; }
    void setDescription(const std::string& description) { m_description = description; }

    const std::string& name() const { return m_name; }
    const std::string& description() const { return m_description; }
    const std::string& uuid() const { return m_uuid; }

private:
    std::string m_name;
    std::string m_description;
    std::string m_uuid;
};

} // namespace NCore
