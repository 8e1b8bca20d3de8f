#pragma once

#include "Reflection/MObject.h"

#include <memory>
#include <vector>

namespace NModel {

// What the commands need of a model's clipboard: it is emptied by every cut and copy, takes the cut or
// copied objects themselves (not copies) and hands them out by type for pasting, in the order they came.
// The clipboard object a model holds implements it; it tells its observers of every change.
class IClipboard
{
public:
    virtual ~IClipboard() = default;

    virtual void clearClipboard() = 0;
    virtual void addCopiedObject(const NReflection::MObject::Shared& object) = 0;
    virtual void addCutObject(const NReflection::MObject::Shared& object) = 0;
    // The objects whose type is the type or derives from it, in clipboard order.
    virtual std::vector<NReflection::MObject::Shared>
    getClipboardObjectsOfType(const std::shared_ptr<NReflection::MType>& type) const = 0;

    // The clipboard interface of a clipboard object; empty for any other object.
    static IClipboard* Of(const NReflection::MObject::Shared& object)
    {
        return dynamic_cast<IClipboard*>(object.get());
    }
};

} // namespace NModel
