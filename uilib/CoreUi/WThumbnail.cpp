#include "CoreUi/WThumbnail.h"

#include "CoreUi/UiThumbnail.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

ZAVREK_DEFINE_CLASS(WThumbnail, "MCompound", ZAVREK_NO_FIELDS)

bool WThumbnail::initialize()
{
    m_qwidget.clear();
    return true;
}

QObject* WThumbnail::newQThumbnail()
{
    return new UiThumbnail();
}

QObject* WThumbnail::getQObject()
{
    return m_qwidget.data();
}

QObject* WThumbnail::createQObject(bool initialize)
{
    if (!m_qwidget) {
        QObject* widget = newQThumbnail();
        setQObject(widget);
        if (initialize)
            if (auto* uiObject = dynamic_cast<UiObject*>(widget))
                uiObject->initialize();
    }
    return m_qwidget.data();
}

void WThumbnail::setQObject(QObject* object)
{
    if (m_qwidget.data() != object)
        m_qwidget = object;
    if (auto* thumbnail = qobject_cast<UiThumbnail*>(object))
        thumbnail->setThumbnail(This());
}

} // namespace CoreUi
