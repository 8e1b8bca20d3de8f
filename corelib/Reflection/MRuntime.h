#pragma once

#include "Reflection/Forward.h"

namespace NReflection {

class MRuntime
{
public:
    // The process-wide change-notification switch. Workers read it, so it is an atomic.
    // With set true stores the value and answers it; with set false answers the current switch.
    static bool getNotificationsEnabler(bool value, bool set);
    static bool notificationsEnabled();
    static void enableNotifications(bool value);
};

} // namespace NReflection
