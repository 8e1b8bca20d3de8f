#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace NCore {

// Why a fallible call answered false, what it warns of, and what it asks the user: the one channel by which
// the whole system reports. A running task's errors, warnings and confirmations are the outer end of the
// same channel, so a log is handed up unchanged until a task or the user sees it.
//
// An object whose operations can fail holds a log and answers it through `messages()`; a static or
// singleton call that can fail takes a `MessageLog*` as its last parameter (null when the caller does not
// care why). A log is used by one thread at a time.
class MessageLog
{
public:
    enum class Severity { Error, Warning, Confirmation };

    struct Message
    {
        Severity severity;
        std::string text;
    };

    void addError(const std::string& text) { add(Severity::Error, text); }
    void addWarning(const std::string& text) { add(Severity::Warning, text); }
    void addConfirmation(const std::string& text) { add(Severity::Confirmation, text); }
    void add(Severity severity, const std::string& text);
    // Takes every message of the other log over, in order.
    void append(const MessageLog& other);
    void clear() { m_messages.clear(); }

    bool empty() const { return m_messages.empty(); }
    bool hasErrors() const { return count(Severity::Error) != 0; }
    size_t count(Severity severity) const;
    const std::vector<Message>& all() const { return m_messages; }
    std::vector<std::string> texts(Severity severity) const;
    // The first error, or the empty text.
    std::string firstError() const;
    // Every error, one per line.
    std::string errorText() const;

private:
    std::vector<Message> m_messages;
};

// Writes every error, one per line (errorText).
std::ostream& operator<<(std::ostream& out, const MessageLog& log);

// Adds an error to a log that may be absent; the form every `MessageLog*` parameter is written through.
inline void reportError(MessageLog* log, const std::string& text)
{
    if (log)
        log->addError(text);
}

} // namespace NCore
