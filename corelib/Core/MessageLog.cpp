/*
 * Stores messages of every severity in one vector in order of arrival; the readers filter it by
 * severity, so their results keep that order.
 */
#include "Core/MessageLog.h"

#include <ostream>

namespace NCore {

void MessageLog::add(Severity severity, const std::string& text)
{
    m_messages.push_back({severity, text});
}

void MessageLog::append(const MessageLog& other)
{
    // A vector can't insert a range of its own elements, so appending a log to itself does
    // nothing.
    if (&other == this)
        return;
    m_messages.insert(m_messages.end(), other.m_messages.begin(), other.m_messages.end());
}

size_t MessageLog::count(Severity severity) const
{
    size_t n = 0;
    for (const auto& message : m_messages)
        n += message.severity == severity ? 1 : 0;
    return n;
}

std::vector<std::string> MessageLog::texts(Severity severity) const
{
    std::vector<std::string> result;
    for (const auto& message : m_messages)
        if (message.severity == severity)
            result.push_back(message.text);
    return result;
}

std::string MessageLog::firstError() const
{
    for (const auto& message : m_messages)
        if (message.severity == Severity::Error)
            return message.text;
    // An error whose own text is empty gives the same answer, so hasErrors is the call that tells
    // whether there was one.
    return {};
}

std::string MessageLog::errorText() const
{
    std::string result;
    for (const auto& message : m_messages) {
        if (message.severity != Severity::Error)
            continue;
        // The newline goes before a further text, so "a" and "b" give two lines with no newline at
        // the end.
        if (!result.empty())
            result += '\n';
        result += message.text;
    }
    return result;
}

std::ostream& operator<<(std::ostream& out, const MessageLog& log)
{
    return out << log.errorText();
}

} // namespace NCore
