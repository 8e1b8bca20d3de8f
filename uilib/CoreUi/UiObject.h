#pragma once

#include "Reflection/MObject.h"
#include "Reflection/MType.h"

#include <QtPlugin>

#include <memory>

namespace CoreUi {

// What every Qt object paired with a reflected object carries: widgets, actions, dialogs.
class UiObject
{
public:
    // The paired reflected object; null without one.
    virtual NReflection::MObject::Shared getObject() const { return nullptr; }
    virtual std::shared_ptr<NReflection::MType> getType() const
    {
        auto object = getObject();
        return object ? object->getType() : nullptr;
    }
    virtual ~UiObject() = default;
    // Runs once the Qt object has its parent and its reflected object.
    virtual bool initialize() { return true; }
};

} // namespace CoreUi

Q_DECLARE_INTERFACE(CoreUi::UiObject, "UiObject")
