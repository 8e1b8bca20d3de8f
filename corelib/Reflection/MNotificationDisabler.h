#pragma once

#include "Reflection/Forward.h"

namespace NReflection {

// Clears an object's "notifyOwner" and "notifyObservers" bits for its lifetime and restores what they
// answered when it was made.
class MNotificationDisabler
{
public:
    // The process-wide switch of change notifications, off during start-up and type definition.
    // Workers read it, so it is an atomic; the runtime's notification members are views on it.
    static bool notificationsEnabled();
    static void enableNotifications(bool value);

    explicit MNotificationDisabler(const std::shared_ptr<MObject>& object);
    MNotificationDisabler(const MNotificationDisabler&) = default;
    MNotificationDisabler& operator=(const MNotificationDisabler&) = default;
    ~MNotificationDisabler();

private:
    MNotificationDisabler() = default;

    std::shared_ptr<MObject> m_object;
    bool m_notifyOwner = false;
    bool m_notifyObservers = false;
};

} // namespace NReflection
