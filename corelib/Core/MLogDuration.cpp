/*
 * Measures the lifetime of an object: the constructor notes the used memory and starts a timer,
 * and the destructor stops it. The timer samples the steady clock and the process's processor
 * times at both ends and keeps the differences.
 */
#include "Core/MLogDuration.h"

#include "Core/Configuration.h"
#include "Core/MemoryInfo.h"

#include <sys/resource.h>

namespace NCore {

// Wall-clock and processor time of the process between start and stop.
class MLogDuration::Timer
{
public:
    void start()
    {
        m_wallStart = std::chrono::steady_clock::now();
        processTimes(m_userStart, m_systemStart);
        m_running = true;
    }
    void stop()
    {
        // A stop without a start, or a second stop, leaves the figures as they are.
        if (!m_running)
            return;
        m_wall = std::chrono::steady_clock::now() - m_wallStart;
        double user = 0, system = 0;
        processTimes(user, system);
        m_user = user - m_userStart;
        m_system = system - m_systemStart;
        m_running = false;
    }

private:
    static void processTimes(double& user, double& system)
    {
        struct rusage usage
        {
        };
        if (getrusage(RUSAGE_SELF, &usage) != 0) {
            user = system = 0;
            return;
        }
        // Seconds and microseconds become one figure: 2 s and 500000 us give 2.5.
        user =
            static_cast<double>(usage.ru_utime.tv_sec) + static_cast<double>(usage.ru_utime.tv_usec) * 1e-6;
        system =
            static_cast<double>(usage.ru_stime.tv_sec) + static_cast<double>(usage.ru_stime.tv_usec) * 1e-6;
    }

    std::chrono::steady_clock::time_point m_wallStart;
    std::chrono::steady_clock::duration m_wall{};
    double m_userStart = 0, m_systemStart = 0, m_user = 0, m_system = 0;
    bool m_running = false;
};

MLogDuration::MLogDuration(const std::string& name, const std::string& detail)
    : m_name(name), m_detail(detail), m_timer(new Timer())
{
    // Read before the timer starts, so that the time spent on reading the memory figures isn't
    // measured.
    m_startMemory = MemoryInfo::GetUsedMemory();
    m_timer->start();
}

MLogDuration::~MLogDuration()
{
    m_timer->stop();
}

std::string MLogDuration::getLogFile()
{
    const std::string dir = Configuration::getUserDataDir();
    // The name is appended directly, so the folder text has to end in its own separator.
    return dir.empty() ? std::string() : dir + "zavrek.prf";
}

} // namespace NCore
