/*
 * Both add overloads end in the one taking a reason, which keeps counting once the list is full,
 * so text can tell the remainder.
 */
#include "Media/UnreadFiles.h"

namespace NMedia {

void UnreadFiles::add(const std::string& path, const NCore::MessageLog& why)
{
    const std::string reason = why.firstError();
    add(reason.empty() ? "\"" + path + "\" cannot be read" : reason);
}

void UnreadFiles::add(const std::string& reason)
{
    ++m_count;
    if (m_reasons.size() < ListedReasons)
        m_reasons.push_back(reason);
}

std::string UnreadFiles::text(const std::string& headline) const
{
    std::string text = headline + ":";
    for (const auto& reason : m_reasons)
        text += "\n" + reason;
    // After 23 adds, 20 reasons are listed and the last line ends in "3 more".
    if (m_count > m_reasons.size())
        text += "\n... and " + std::to_string(m_count - m_reasons.size()) + " more";
    return text;
}

} // namespace NMedia
