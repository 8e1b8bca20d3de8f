#include "Reflection/MNotificationDisabler.h"

#include "Reflection/MObject.h"

#include <atomic>

namespace NReflection {

namespace {
std::atomic<bool> notificationSwitch{true};
} // namespace

bool MNotificationDisabler::notificationsEnabled()
{
    return notificationSwitch.load();
}

void MNotificationDisabler::enableNotifications(bool value)
{
    notificationSwitch.store(value);
}

MNotificationDisabler::MNotificationDisabler(const std::shared_ptr<MObject>& object) : m_object(object)
{
    if (!m_object)
        return;
    m_notifyOwner = m_object->notifyOwner();
    m_notifyObservers = m_object->notifyObservers();
    m_object->setNotifyAll(false);
}

MNotificationDisabler::~MNotificationDisabler()
{
    if (!m_object)
        return;
    // Only what was on comes back; a bit set by someone else meanwhile stays set.
    if (m_notifyOwner)
        m_object->setNotifyOwner(true);
    if (m_notifyObservers)
        m_object->setNotifyObservers(true);
}

} // namespace NReflection
