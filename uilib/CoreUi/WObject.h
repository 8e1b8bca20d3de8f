#pragma once

#include "Core/ValueTypes.h"
#include "CoreUi/IQObjectWrapper.h"
#include "Reflection/MObject.h"

#include <QObject>

#include <string>

class QTimer;

namespace CoreUi {

// Signals of the widget library name objects by these short forms.
using NReflection::MObject;

// The Qt half of every reflected object of the user interface that needs signals: widget descriptors,
// command actions, dialogs, progress monitors. The reflected half comes from the second base of each
// subclass; objects of these classes live on the GUI thread.
class WObject : public QObject, public IQObjectWrapper
{
    Q_OBJECT
    Q_INTERFACES(CoreUi::IQObjectWrapper)

public:
    explicit WObject(QObject* parent = nullptr) : QObject(parent) {}
    virtual bool initialize() { return true; }
};

// Attribute texts as every widget reads them: the object's decoration for the key (else its type's) when
// it is a scalar, as its text form; empty when absent or when there is no object.
std::string readStringDecoration(const MObject::Shared& object, const std::string& key);
// The same decoration read as a boolean: only "1" and "+1" are true.
bool readBooleanDecoration(const MObject::Shared& object, const std::string& key);
bool isTrueText(const std::string& text);
// Makes the library's shared pointer and text types travel through queued connections; idempotent.
void registerObjectMetaTypes();
// Connects the timer's ticks to the object's heartbeat() slot, for a descriptor of any class that has one;
// false when the object has no such slot.
bool connectHeartbeat(QTimer* timer, QObject* object);

} // namespace CoreUi
