// The members of MObject that reach above the object model: an object's package, component and product,
// and its dump through the serializer.

#include "Reflection/MObject.h"

#include "Core/MessageLog.h"
#include "Reflection/MType.h"
#include "Runtime/MComponent.h"
#include "Runtime/MPackage.h"
#include "Runtime/MProduct.h"
#include "Serialization/MSerializerFactory.h"

#include <iostream>
#include <mutex>

namespace NReflection {

namespace {
std::string typeNameOf(const MObject& object)
{
    auto type = object.getType();
    return type ? type->getNameValue() : std::string();
}
} // namespace

std::shared_ptr<MComponent> MObject::getComponent(NCore::MessageLog* log) const
{
    auto package = getPackage();
    if (!package) {
        // The line on standard output is the program's own trace, which a GUI program does not show; the
        // caller's log tells the task that asked.
        std::cout << typeNameOf(*this) << "NULL PACKAGE" << std::endl;
        NCore::reportError(log, "the type \"" + typeNameOf(*this) + "\" belongs to no package");
        return nullptr;
    }
    return package->getComponent();
}

std::shared_ptr<MProduct> MObject::getProduct(NCore::MessageLog* log) const
{
    auto component = getComponent(log);
    if (!component) {
        std::cout << typeNameOf(*this) << "NULL COMPO" << std::endl;
        NCore::reportError(log, "the type \"" + typeNameOf(*this) + "\" belongs to no component");
        return nullptr;
    }
    return component->getProduct();
}

void MObject::dump(std::ostream& out)
{
    // An object made on the stack has no owning pointer; the walk only needs one that does not own.
    Shared self = weak_from_this().lock();
    if (!self)
        self = Shared(Shared(), this);
    (void)MSerializerFactory::Singleton()->write(out, "qob", self, nullptr, std::string());
}

void MObject::dump()
{
    static std::mutex mutex;
    std::lock_guard<std::mutex> lock(mutex);
    dump(std::cout);
}

} // namespace NReflection
