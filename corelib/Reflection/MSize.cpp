/*
 * Converts a 64-bit size to text and back, sharing MIndex's reading rules.
 */
#include "Reflection/MSize.h"

#include "Core/ValueText.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MIndex.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MSize, "MScalar", ZAVREK_NO_FIELDS)

std::string MSize::getString() const
{
    return NCore::ValueText::formatUInt(m_value);
}

bool MSize::setString(const std::string& text)
{
    if (MIndex::FromString(text, m_value))
        return true;
    // A failed read must not leave the earlier size in place.
    m_value = 0;
    return false;
}

} // namespace NReflection
