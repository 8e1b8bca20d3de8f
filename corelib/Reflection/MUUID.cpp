/*
 * Converts UUIDs to and from text and supplies a random value when a nil one is first read. The
 * flag m_set tells whether m_value holds a real value; after construction both change under one
 * mutex shared by all objects. getString() reads through getValue() and so fills in a nil value,
 * while empty() and copyMembers() look at the flag and leave a nil source nil.
 */
#include "Reflection/MUUID.h"

#include "Core/MessageLog.h"
#include "Reflection/ClassDefinition.h"

#include <mutex>
#include <random>

namespace NReflection {

ZAVREK_DEFINE_CLASS(MUUID, "MScalar", ZAVREK_NO_FIELDS)

namespace {

// A function-local static is built on first use, so the mutex is ready even for a call made during
// static initialisation.
std::mutex& generationMutex()
{
    static std::mutex mutex;
    return mutex;
}

int hexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool isNil(const MUUID::ValueType& v)
{
    for (uint8_t b : v)
        if (b)
            return false;
    return true;
}

} // namespace

MUUID::MUUID(const ValueType& value) : m_value(value), m_set(!isNil(value)) {}

MUUID::Shared MUUID::Create(const ValueType& value)
{
    auto object = std::make_shared<MUUID>(value);
    object->setIsShared(true);
    return object;
}

namespace {

bool parseUuidText(const std::string& text, MUUID::ValueType& bytes)
{
    std::size_t pos = 0;
    const bool braced = !text.empty() && text[0] == '{';
    if (braced)
        ++pos;
    bool dashes = false;
    // The character after the first four bytes settles the form. "01234567-" makes dashes
    // compulsory before bytes 6, 8 and 10; without that first dash, a later one fails as a bad
    // digit.
    for (int i = 0; i < 16; ++i) {
        if (i == 4 && pos < text.size() && text[pos] == '-') {
            dashes = true;
            ++pos;
        } else if (dashes && (i == 6 || i == 8 || i == 10)) {
            if (pos >= text.size() || text[pos] != '-')
                return false;
            ++pos;
        }
        if (pos + 2 > text.size())
            return false;
        const int hi = hexValue(text[pos]), lo = hexValue(text[pos + 1]);
        if (hi < 0 || lo < 0)
            return false;
        bytes[static_cast<std::size_t>(i)] = static_cast<uint8_t>(hi * 16 + lo);
        pos += 2;
    }
    if (braced && (pos >= text.size() || text[pos] != '}'))
        return false;
    return true;
}

} // namespace

MUUID::Shared MUUID::Create(const std::string& text, NCore::MessageLog* log)
{
    ValueType bytes{};
    if (!parseUuidText(text, bytes)) {
        NCore::reportError(log, "invalid uuid string");
        return nullptr;
    }
    // All-zero digits parse successfully but leave the object nil, so its first read replaces them
    // with a random value.
    auto object = Create();
    object->setValue(bytes);
    return object;
}

MUUID::ValueType MUUID::random()
{
    // One generator per thread, so callers of random() need no lock of their own.
    static thread_local std::mt19937 generator{std::random_device{}()};
    ValueType bytes{};
    for (int word = 0; word < 4; ++word) {
        const uint32_t r = generator();
        for (int b = 0; b < 4; ++b)
            bytes[static_cast<std::size_t>(word * 4 + b)] = static_cast<uint8_t>(r >> (8 * b));
    }
    // Byte 8 gets the top bits 10 (variant) and byte 6 the high digit 4 (version): 0xFF becomes
    // 0xBF and 0x4F.
    bytes[8] = static_cast<uint8_t>((bytes[8] & 0xBF) | 0x80);
    bytes[6] = static_cast<uint8_t>((bytes[6] & 0x4F) | 0x40);
    return bytes;
}

const MUUID::ValueType& MUUID::getValue() const
{
    // The acquire load pairs with the release store below: a thread that sees the flag also sees
    // the finished value. The second check, under the lock, keeps a thread that had to wait from
    // replacing a value others have already read.
    if (!m_set.load(std::memory_order_acquire)) {
        std::lock_guard<std::mutex> lock(generationMutex());
        if (!m_set.load(std::memory_order_relaxed)) {
            m_value = random();
            m_set.store(true, std::memory_order_release);
        }
    }
    return m_value;
}

void MUUID::setValue(const ValueType& value)
{
    std::lock_guard<std::mutex> lock(generationMutex());
    m_value = value;
    m_set.store(!isNil(value), std::memory_order_release);
}

void MUUID::copyMembers(const MUUID& other)
{
    // A nil source makes the copy nil as well, so each later draws its own random value and they
    // do not share an identity.
    if (other.m_set.load(std::memory_order_acquire))
        setValue(other.m_value);
    else
        setValue(nil());
}

bool MUUID::empty() const
{
    return !m_set.load(std::memory_order_acquire);
}

std::string MUUID::ToString(const ValueType& value)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(36);
    for (std::size_t i = 0; i < 16; ++i) {
        // Gives the groups 8-4-4-4-12: 32 digits and 4 dashes fill the 36 characters reserved.
        if (i == 4 || i == 6 || i == 8 || i == 10)
            out.push_back('-');
        out.push_back(digits[value[i] >> 4]);
        out.push_back(digits[value[i] & 0x0f]);
    }
    return out;
}

std::string MUUID::getString() const
{
    return ToString(getValue());
}

// Stricter than Create() from text: braces are refused and all four dashes are required. Any
// failure discards the previous value and leaves the object nil.
bool MUUID::setString(const std::string& text)
{
    std::size_t pos = 0;
    // ASCII white space only, whatever the process locale says.
    while (pos < text.size() && (text[pos] == ' ' || (text[pos] >= '\t' && text[pos] <= '\r')))
        ++pos;
    ValueType bytes{};
    for (std::size_t i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) {
            if (pos >= text.size() || text[pos] != '-') {
                setValue(nil());
                return false;
            }
            ++pos;
        }
        if (pos + 2 > text.size()) {
            setValue(nil());
            return false;
        }
        const int hi = hexValue(text[pos]), lo = hexValue(text[pos + 1]);
        if (hi < 0 || lo < 0) {
            setValue(nil());
            return false;
        }
        bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
        pos += 2;
    }
    setValue(bytes);
    return true;
}

} // namespace NReflection
