#include "Core/Entity.h"

#include <openssl/rand.h>

#include <array>
#include <random>

namespace NCore {

namespace {

std::string newUuidText()
{
    std::array<unsigned char, 16> bytes{};
    if (RAND_bytes(bytes.data(), static_cast<int>(bytes.size())) != 1) {
        // The crypto generator only fails when the system has no entropy source at all; an identity
        // must still be drawn, so fall back to the standard one.
        std::random_device device;
        for (auto& b : bytes)
            b = static_cast<unsigned char>(device());
    }
    bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40); // version 4
    bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80); // variant 10xx

    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text.push_back('-');
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 0x0f]);
    }
    return text;
}

} // namespace

Entity::Entity() : m_uuid(newUuidText()) {}

Entity::Entity(const char* name) : m_name(name ? name : "") {}

Entity::Entity(const Entity& other) = default;

Entity& Entity::operator=(const Entity& other)
{
    m_uuid = other.m_uuid;
    return *this;
}

} // namespace NCore
