/*
 * Keeps one atomic switch for the whole process, on at the start, behind static accessors.
 */
#include "Reflection/MRuntime.h"

#include <atomic>

namespace NReflection {

namespace {
std::atomic<bool>& notificationSwitch()
{
    // Built on first use, so initialisers of other statics may already call it.
    static std::atomic<bool> enabled{true};
    return enabled;
}
} // namespace

bool MRuntime::getNotificationsEnabler(bool value, bool set)
{
    if (set)
        notificationSwitch().store(value);
    return notificationSwitch().load();
}

bool MRuntime::notificationsEnabled() { return notificationSwitch().load(); }
void MRuntime::enableNotifications(bool value) { notificationSwitch().store(value); }

} // namespace NReflection
