#pragma once

// What a shell command writes, standard output and errors together, for the tests that check files with
// the system's own tools.

#include <cstdio>
#include <string>

namespace ZavrekTest {

inline std::string commandOutput(const std::string& command)
{
    std::string output;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[512];
        while (std::fgets(buffer, sizeof buffer, pipe))
            output += buffer;
        ::pclose(pipe);
    }
    return output;
}

} // namespace ZavrekTest
