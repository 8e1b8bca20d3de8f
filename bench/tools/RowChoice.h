#pragma once

// The choice of a stand-alone benchmark's rows by parts of their names, as "--only=name,name..." gives
// them.

#include <string>
#include <vector>

namespace ZavrekBench {

// The names of a comma-separated list.
inline std::vector<std::string> namesOf(std::string list)
{
    std::vector<std::string> names;
    for (size_t comma; (comma = list.find(',')) != std::string::npos; list.erase(0, comma + 1))
        names.push_back(list.substr(0, comma));
    if (!list.empty())
        names.push_back(list);
    return names;
}

// Whether the name holds one of the names; every name is chosen when there are none.
inline bool chosen(const std::string& name, const std::vector<std::string>& names)
{
    if (names.empty())
        return true;
    for (const auto& part : names)
        if (name.find(part) != std::string::npos)
            return true;
    return false;
}

} // namespace ZavrekBench
