/*
 * Registers the history manager's type with its display labels and a serializer alias, and gives a
 * new manager an empty history map in which the lists are filed by command type.
 */
#include "Model/MCommandHistoryManager.h"

#include "Model/MApplication.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MString.h"
#include "Serialization/MSerializerFactory.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MCommandHistoryManager, "MCompound", MCommandHistoryManager_FIELDS,
                    type->getFieldDef("Application")->setIsReferenceValue(true);
                    type->setDecoration(Attribute::InfoLabel, MString::Create("CommandsHistory"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("CommandsHistory"));
                    MSerializerFactory::Singleton()->defineSerializerAlias("qoh", "qoz");)

bool MCommandHistoryManager::initialize()
{
    MCompound::initialize();
    // A fresh map, so lookups start with no lists filed.
    setHistoryMap(MStringObjectCollection::Create());
    return true;
}

} // namespace NProcess
