/*
 * Registers the preset class with the type system and gives each preset its identity, its way up
 * to its directory and its part in change notification. Changes, insertions and removals that
 * reach a preset are passed to its own observers with the preset as the source, whatever object
 * raised them. A change also refreshes the icon, which is worked out from the operation sequence
 * the preset holds.
 */
#include "Model/MOperationPreset.h"

#include "Model/MOperationPresetDirectory.h"
#include "Model/MOperationPresetLibrary.h"
#include "Process/MOperation.h"
#include "Process/MOperationSequence.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MString.h"
#include "Reflection/MUUID.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MOperationPreset, "MEntity", MOperationPreset_FIELDS,
                    type->getFieldDef("OperationPresetLibrary")->setIsReferenceValue(true);
                    type->setDecoration(Attribute::InfoLabel, MString::Create("Preset"));
                    type->setDecoration(Attribute::InfoDescription, MString::Create("Preset"));
                    type->setDecoration(Attribute::UIIcon, MString::Create(":/icons/icons/puzzle-disk.png"));)

bool MOperationPreset::initialize()
{
    MEntity::initialize();
    // A new UUID object is given its random value when it is first read, so two presets never share one.
    if (!getUUID())
        setUUID(MUUID::Create());
    return true;
}

std::shared_ptr<MOperationPresetDirectory> MOperationPreset::getDirectory() const
{
    // The direct owner is the directory's child list, not the directory itself, so the climb takes
    // two steps. A preset that has not been filed, or whose list belongs to an object of another
    // class, gives nullptr.
    auto list = getOwner();
    auto directory = list ? list->getOwner() : nullptr;
    auto type = directory ? directory->getType() : nullptr;
    if (!type || !type->is(MOperationPresetDirectory::Class()))
        return nullptr;
    return std::dynamic_pointer_cast<MOperationPresetDirectory>(directory);
}

bool MOperationPreset::handleChange(const MObject::Shared&, const MObject::Shared& container,
                                    const std::string& key, const MObject::Shared& item)
{
    // Runs on every change, whatever the key. An emptied sequence leaves the last icon standing,
    // and a null first operation counts as an effect.
    auto sequence = getOperationSequence();
    if (sequence && sequence->getOperationCount() > 0) {
        auto first = sequence->getOperation(0);
        setDecoration(Attribute::UIIcon,
                      MString::Create(first && first->isObject() ? "/icons/image/image-disk.png"
                                                                 : "/icons/icons/puzzle-disk.png"));
    }
    // Told last, so that observers already find the new icon.
    notifyChangeObservers(shared_from_this(), container, key, item);
    return false;
}

bool MOperationPreset::handleInsert(const MObject::Shared&, const MObject::Shared& container,
                                    uint64_t position, const std::string& key, const MObject::Shared& item)
{
    notifyInsertObservers(shared_from_this(), container, position, key, item);
    return false;
}

bool MOperationPreset::handleRemove(const MObject::Shared&, const MObject::Shared& container,
                                    const std::string& key, const MObject::Shared& item)
{
    notifyRemoveObservers(shared_from_this(), container, key, item);
    return false;
}

} // namespace NProcess
