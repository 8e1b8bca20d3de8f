#include "Reflection/MNotificationDisabler.h"

#include "Reflection/MObject.h"


namespace NReflection {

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
    m_object->setNotifyOwner(m_notifyOwner);
    m_object->setNotifyObservers(m_notifyObservers);
}

} // namespace NReflection
