#pragma once

#include <cstdint>

namespace NCore {

// A plain 32-bit word addressed by bit number. Numbers outside 0..31 are refused rather than shifted,
// since a shift by 32 or more is undefined.
template <class Enum> class BitField
{
public:
    BitField() = default;
    explicit BitField(uint32_t word) : m_word(word) {}

    uint32_t word() const { return m_word; }
    void setWord(uint32_t word) { m_word = word; }

    static bool validBit(int bit) { return bit >= 0 && bit < 32; }
    bool isSet(int bit) const { return validBit(bit) && (m_word & (uint32_t(1) << bit)) != 0; }
    bool set(int bit)
    {
        if (!validBit(bit))
            return false;
        m_word |= uint32_t(1) << bit;
        return true;
    }
    bool clear(int bit)
    {
        if (!validBit(bit))
            return false;
        m_word &= ~(uint32_t(1) << bit);
        return true;
    }
    bool assign(int bit, bool on) { return on ? set(bit) : clear(bit); }

    bool operator==(const BitField& o) const { return m_word == o.m_word; }
    bool operator!=(const BitField& o) const { return m_word != o.m_word; }

private:
    uint32_t m_word = 0;
};

} // namespace NCore
