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

} // namespace NReflection

namespace NReflection {
ZAVREK_DEFINE_CONTAINER_CLASS(MDecoratorVector)
} // namespace NReflection
