#pragma once

#include <QtPlugin>

class QObject;

namespace CoreUi {

// How any reflected object of the user interface hands out the Qt object paired with it.
class IQObjectWrapper
{
public:
    virtual ~IQObjectWrapper() = default;
    // The paired Qt object, null while none is paired or after Qt destroyed it.
    virtual QObject* getQObject() = 0;
    // The paired Qt object, made on the first call; initialize asks for the Qt object's own set-up.
    virtual QObject* createQObject(bool initialize) = 0;
};

} // namespace CoreUi

Q_DECLARE_INTERFACE(CoreUi::IQObjectWrapper, "IQObjectWrapper")
