#include "Process/MProcessPriority.h"

#include "Reflection/ClassDefinition.h"

#include <array>

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MProcessPriority, "MScalar", ZAVREK_NO_FIELDS)

namespace {
const std::array<const char*, 4>& names()
{
    static const std::array<const char*, 4> table = {"Low", "Normal", "High", "Realtime"};
    return table;
}
} // namespace

std::string MProcessPriority::getString() const
{
    const auto index = static_cast<int32_t>(m_value);
    if (index < 0 || index >= static_cast<int32_t>(names().size()))
        return "Invalid Enum value";
    return names()[static_cast<size_t>(index)];
}

bool MProcessPriority::setString(const std::string& text)
{
    for (size_t i = 0; i < names().size(); ++i)
        if (text == names()[i]) {
            m_value = static_cast<ProcessPriority::Enum>(i);
            return true;
        }
    m_value = ProcessPriority::Low;
    return false;
}

} // namespace NProcess
