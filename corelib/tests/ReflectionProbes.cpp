/*
 * Implements a test entity that records what reaches it: changes, inserts and removals go into one
 * list in order of arrival. The handlers return a preset answer, so a test can play an owner that
 * agrees or refuses.
 */
#include "ReflectionProbes.h"

#include "Reflection/ClassDefinition.h"
#include "Reflection/MFieldCollection.h"

namespace ReflectionProbes {

// Keeps the order of the definitions, so tests can compare complete field lists.
std::vector<std::string> fieldNames(const MType::Shared& type)
{
    std::vector<std::string> names;
    auto fields = type->getFieldDefs();
    for (uint64_t i = 0; i < fields->getItemCount(); ++i)
        names.push_back(fields->getKey(i)->getValue());
    return names;
}

ZAVREK_DEFINE_CLASS(ProbeEntity, "MEntity", ProbeEntity_FIELDS,
                    type->getFieldDef("Peer")->setIsReferenceValue(true);)

bool ProbeEntity::initialize()
{
    ++initializeCalls;
    // Read before the base class runs, which may change the bits.
    bitsAtInitialize = getBitField().word();
    return MEntity::initialize();
}

bool ProbeEntity::handleChange(const MObject::Shared& source, const MObject::Shared& container,
                               const std::string& key, const MObject::Shared& item)
{
    // Stores bare addresses that keep nothing alive; compare them only while the objects exist.
    changes.push_back({"change", source.get(), container.get(), key, item.get()});
    // Observers are told after the record is made, with the probe as source.
    if (tellObservers)
        notifyChangeObservers(This(), container, key, item);
    return answer;
}

bool ProbeEntity::handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t,
                               const std::string& key, const MObject::Shared& item)
{
    changes.push_back({"insert", source.get(), container.get(), key, item.get()});
    return answer;
}

bool ProbeEntity::handleRemove(const MObject::Shared& source, const MObject::Shared& container,
                               const std::string& key, const MObject::Shared& item)
{
    changes.push_back({"remove", source.get(), container.get(), key, item.get()});
    return answer;
}

} // namespace ReflectionProbes
