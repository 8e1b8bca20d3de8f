#pragma once

#include "Core/MessageLog.h"

#include <cstddef>
#include <string>
#include <vector>

namespace NMedia {

// The files a run could not use and why, gathered so that one warning names them all: the first reasons in
// full, the rest counted, so that a folder of thousands of broken files gives a message one can read.
class UnreadFiles
{
public:
    static constexpr std::size_t ListedReasons = 20;

    // The first error of the log, else that the file cannot be read.
    void add(const std::string& path, const NCore::MessageLog& why);
    void add(const std::string& reason);

    bool empty() const { return m_count == 0; }
    std::size_t count() const { return m_count; }
    // The headline, a colon, and one reason a line.
    std::string text(const std::string& headline) const;

private:
    std::vector<std::string> m_reasons;
    std::size_t m_count = 0;
};

} // namespace NMedia
