/*
 * Keeps a preset's row up to date. Change, insert and remove notifications all go through
 * followPreset, which emits objectChanged when the preset itself is the source and reports whether
 * it did so.
 */
#include "ProcessUi/WOperationPresetItem.h"

#include "Model/MOperationPreset.h"
#include "ProcessUi/UiOperationPresetItem.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(WOperationPresetItem, "WEntityWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MOperationPreset::Class());)

CoreUi::UiWidget* WOperationPresetItem::newQWidget()
{
    return new UiOperationPresetItem();
}

std::shared_ptr<NProcess::MOperationPreset> WOperationPresetItem::getPreset()
{
    return NProcess::MOperationPreset::Cast(getDataObject());
}

bool WOperationPresetItem::followPreset(const MObject::Shared& source)
{
    auto preset = getPreset();
    // The comparison is by identity: a notification whose source is another object, even one
    // inside the preset, returns false and emits nothing. The null check comes first, since a null
    // source would otherwise equal a missing preset.
    if (!preset || source != preset)
        return false;
    // The signal carries the whole preset; which key, position or item changed is dropped by the
    // handlers.
    emit objectChanged(preset);
    return true;
}

bool WOperationPresetItem::handleChange(const MObject::Shared& source, const MObject::Shared&,
                                        const std::string&, const MObject::Shared&)
{
    return followPreset(source);
}

bool WOperationPresetItem::handleInsert(const MObject::Shared& source, const MObject::Shared&, uint64_t,
                                        const std::string&, const MObject::Shared&)
{
    return followPreset(source);
}

bool WOperationPresetItem::handleRemove(const MObject::Shared& source, const MObject::Shared&,
                                        const std::string&, const MObject::Shared&)
{
    return followPreset(source);
}

} // namespace ProcessUi
