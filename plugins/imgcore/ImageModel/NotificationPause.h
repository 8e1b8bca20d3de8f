#pragma once

#include "Reflection/MObject.h"

namespace NImage {

// Switches an object's owner and observer notifications off for its lifetime and gives the object back
// the two bits it had, whatever the process-wide switch says meanwhile.
class NotificationPause
{
public:
    explicit NotificationPause(NReflection::MObject& object)
        : m_object(object), m_owner(object.objectBitIsSet(NReflection::OBJECT_NOTIFY_OWNER)),
          m_observers(object.objectBitIsSet(NReflection::OBJECT_NOTIFY_OBSERVERS))
    {
        m_object.setNotifyAll(false);
    }
    ~NotificationPause()
    {
        m_object.setNotifyOwner(m_owner);
        m_object.setNotifyObservers(m_observers);
    }
    NotificationPause(const NotificationPause&) = delete;
    NotificationPause& operator=(const NotificationPause&) = delete;

private:
    NReflection::MObject& m_object;
    bool m_owner;
    bool m_observers;
};

} // namespace NImage
