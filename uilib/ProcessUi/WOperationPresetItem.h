/*
 * Declares the descriptor of a preset row, which overrides the three change notifications and
 * sends them through one private helper, so that a changed field, an inserted item and a removed
 * item have the same effect.
 */
#pragma once

#include "CoreUi/WEntityWidget.h"

namespace NProcess {
class MOperationPreset;
}

namespace ProcessUi {

// The descriptor of one row of the "Presets" list. Every change of its preset rebuilds the row.
class WOperationPresetItem : public CoreUi::WEntityWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WOperationPresetItem, CoreUi::WEntityWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MOperationPreset> getPreset();

    // Returns true only when the source is the shown preset; container, key and item play no part
    // in the decision.
    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;

protected:
    CoreUi::UiWidget* newQWidget() override;

private:
    // Emits objectChanged for the preset if it is the source; false means nothing was emitted.
    bool followPreset(const MObject::Shared& source);
};

} // namespace ProcessUi
