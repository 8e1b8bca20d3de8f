#include "Reflection/MDecorator.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MCollection.h"

namespace NReflection {

ZAVREK_DEFINE_CLASS(MDecorator, "MCompound", ZAVREK_NO_FIELDS)

bool MDecorator::initialize()
{
    MCompound::initialize();
    setNotifyAll(false);
    return true;
}

bool MDecorator::isOfTypeNamed(const MObject::Shared& value, const char* typeName)
{
    if (!value)
        return true;
    auto type = value->getType();
    if (!type)
        return false;
    auto wanted = MObjectFactory::findClass(typeName ? typeName : "");
    return wanted && type->is(wanted);
}

bool MDecorator::setByPath(const std::string& path, const MObject::Shared& value)
{
    std::vector<std::string> pieces;
    MString::split(path, ".", pieces, false);
    if (pieces.empty())
        return false;
    IContainer* container = this;
    std::shared_ptr<IContainer> hold;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        MObject::Shared next = container->get(pieces[i]);
        if (!next) {
            auto type = container->getValueType(pieces[i]);
            next = type ? type->createObject() : nullptr;
            if (!next || !IContainer::Cast(next) || !container->set(pieces[i], next))
                return false;
        }
        hold = IContainer::Cast(next);
        if (!hold)
            return false;
        container = hold.get();
    }
    return container->set(pieces.back(), value);
}

} // namespace NReflection

namespace NReflection {
ZAVREK_DEFINE_CONTAINER_CLASS(MDecoratorVector)
} // namespace NReflection
