/*
 * Converts a 32-bit flag word to and from a comma-separated list of bit names. The position of a
 * name in the list from bitNames() is its bit number, and both directions rely on that. Setting
 * and unsetting text share applyNames, which looks up each token with bitOf and changes the word
 * through setBit.
 */
#include "Reflection/MBitField.h"

#include <algorithm>

#include "Reflection/ClassDefinition.h"
#include "Reflection/MString.h"

namespace NReflection {

// Not a registered type of its own: the concrete bit fields register under "MScalar".
std::shared_ptr<MType> MBitField::Class()
{
    return MScalar::Class();
}
void MBitField::defineClassFields(const std::shared_ptr<MType>&) {}

std::string MBitField::getString() const
{
    const auto& names = bitNames();
    std::string out;
    // Set bits without a name are left out of the text. An MFieldBits value of 9 has bits 0 and 3
    // set and gives "transactionable,serializable".
    for (std::size_t bit = 0; bit < names.size() && bit < 32; ++bit) {
        if (!(m_value & (uint32_t(1) << bit)))
            continue;
        if (!out.empty())
            out.push_back(',');
        out += names[bit];
    }
    return out;
}

int MBitField::bitOf(const std::string& token) const
{
    std::string name = token;
    MString::trim(name);
    const auto& names = bitNames();
    for (std::size_t bit = 0; bit < names.size(); ++bit)
        if (names[bit] == name)
            return static_cast<int>(bit);
    return -1;
}

bool MBitField::applyNames(const std::string& text, bool on)
{
    std::vector<std::string> tokens;
    MString::split(text, ",", tokens, false);
    bool allKnown = true;
    for (const auto& token : tokens) {
        const int bit = bitOf(token);
        // An unknown name does not stop the loop: the known names around it still take effect, and
        // only the result turns false.
        if (bit < 0)
            allKnown = false;
        else
            setBit(bit, on);
    }
    return allKnown;
}

bool MBitField::copyValueInto(MScalar& copy) const
{
    if (typeid(copy) != typeid(*this))
        return false;
    const std::size_t named = std::min<std::size_t>(bitNames().size(), 32);
    // Seven names give (1 << 7) - 1 = 127, which keeps bits 0 to 6. A full 32 names need their own
    // case, because shifting a 32-bit value by 32 is undefined.
    const uint32_t kept = named >= 32 ? ~uint32_t(0) : (uint32_t(1) << named) - 1;
    static_cast<MBitField&>(copy).m_value = m_value & kept;
    return true;
}

bool MBitField::setString(const std::string& text)
{
    // Clearing first makes the text replace the old bits; unsetString skips this and leaves
    // unnamed bits alone.
    m_value = 0;
    return applyNames(text, true);
}

bool MBitField::unsetString(const std::string& text)
{
    return applyNames(text, false);
}

#define ZAVREK_DEFINE_BITFIELD(Cls, ...)                                                                     \
    ZAVREK_DEFINE_CLASS_WITH(Cls, "MScalar", &MScalar::Class, &Cls::private_create, ZAVREK_NO_FIELDS)        \
    const std::vector<std::string>& Cls::Names()                                                             \
    {                                                                                                        \
        static const std::vector<std::string> names{__VA_ARGS__};                                            \
        return names;                                                                                        \
    }

// Order matters here: inserting or moving a name renumbers the bits after it. The MFieldBits and
// MTypeBitField lists must match their enums in the header, as "serializable" in fourth place
// matches FIELD_SERIALIZABLE = 3.
ZAVREK_DEFINE_BITFIELD(MObjectBitField, "shared", "transactionable", "serializable", "notifyOwner",
                       "notifyObservers", "notifying", "modified", "used", "root", "hasTransactions",
                       "acceptNotifications", "copyable")
ZAVREK_DEFINE_BITFIELD(MFieldBits, "transactionable", "notifyOwner", "notifyObservers", "serializable",
                       "translatable", "internal", "copyable")
ZAVREK_DEFINE_BITFIELD(MTypeBitField, "transactionable", "notifyOwner", "notifyObservers", "serializable",
                       "isabstract", "translatable")

} // namespace NReflection
