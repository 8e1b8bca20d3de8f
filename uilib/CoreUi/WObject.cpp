/*
 * Reads decorations of reflected objects as text or booleans, and prepares Qt's meta-type and
 * signal machinery for the library's types and heartbeat timers.
 */
#include "CoreUi/WObject.h"

#include "Reflection/MScalar.h"

#include <QMetaMethod>
#include <QMetaType>
#include <QTimer>

Q_DECLARE_METATYPE(NReflection::MObject::Shared)

namespace CoreUi {

std::string readStringDecoration(const MObject::Shared& object, const std::string& key)
{
    if (!object)
        return std::string();
    auto value = object->findDecoration(key);
    // A missing decoration and one that is not a scalar both fail this cast, so callers get the
    // same empty text for either.
    auto scalar = std::dynamic_pointer_cast<NReflection::MScalar>(value);
    return scalar ? scalar->getString() : std::string();
}

bool isTrueText(const std::string& text)
{
    return text == "1" || text == "+1";
}

bool readBooleanDecoration(const MObject::Shared& object, const std::string& key)
{
    return isTrueText(readStringDecoration(object, key));
}

void registerObjectMetaTypes()
{
    qRegisterMetaType<NCore::String>("NCore::String");
    qRegisterMetaType<NCore::Index>("NCore::Index");
    qRegisterMetaType<MObject::Shared>("MObject::Shared");
}

bool connectHeartbeat(QTimer* timer, QObject* object)
{
    if (!timer || !object)
        return false;
    // The slot is looked up by name at run time because QObject itself declares no heartbeat().
    const int slot = object->metaObject()->indexOfSlot("heartbeat()");
    if (slot < 0)
        return false;
    // With a unique connection, connecting the same pair again adds no second tick and also
    // returns false.
    return static_cast<bool>(QObject::connect(timer, QMetaMethod::fromSignal(&QTimer::timeout), object,
                                              object->metaObject()->method(slot), Qt::UniqueConnection));
}

} // namespace CoreUi
