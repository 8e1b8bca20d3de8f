#pragma once

#include "ModelUi/WModelWidget.h"

namespace NTarne {

using NReflection::MObject;

// The descriptor of a project window: its data object is the project; the factory finds it for a project
// through the project type's "UI.Widget" and through its association with MTarneModel.
class WTarneModelWindow : public ModelUi::WModelWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WTarneModelWindow, ModelUi::WModelWidget, ZAVREK_NO_FIELDS)

public:
    // A new name or path of the project, and whether it has unsaved changes, show in the window's title
    // at once.
    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace NTarne
