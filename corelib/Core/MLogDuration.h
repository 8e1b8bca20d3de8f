#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace NCore {

// Times the scope it lives in: wall-clock time and the process's user and system processor time, with the
// process's used memory taken at the start. The measurement is discarded; nothing is written anywhere.
class MLogDuration
{
public:
    MLogDuration(const std::string& name, const std::string& detail);
    ~MLogDuration();

    MLogDuration(const MLogDuration&) = delete;
    MLogDuration& operator=(const MLogDuration&) = delete;

    const std::string& getName() const { return m_name; }

    // The name a duration log would have in the user data folder; nothing opens it.
    static std::string getLogFile();

private:
    class Timer;

    std::string m_name;
    std::string m_detail;
    std::int64_t m_startMemory = 0;
    std::unique_ptr<Timer> m_timer;
};

} // namespace NCore
