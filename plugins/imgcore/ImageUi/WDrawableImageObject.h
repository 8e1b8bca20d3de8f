#pragma once

#include "ProcessUi/WDrawableOperationWidget.h"

namespace NImage {

// The descriptor of an image object's widget on the canvas, found for every image object layer through
// its association with "MImageObject". It lets through to its widget the changes that move or re-style
// the object: its parameters' values, its switches "Enabled" and "Locked", and insertions and removals.
class WDrawableImageObject : public ProcessUi::WDrawableOperationWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WDrawableImageObject, ProcessUi::WDrawableOperationWidget, ZAVREK_NO_FIELDS)

public:
    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace NImage
