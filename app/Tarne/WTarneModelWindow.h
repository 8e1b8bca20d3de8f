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
    // at once. The project marks itself changed while it passes on a change of its contents, when it tells
    // no one of its own flag: every change it passes on is a cue to look at the flag again.
    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;

protected:
    CoreUi::UiWidget* newQWidget() override;

private:
    void followProject(const MObject::Shared& source, const std::string& key);
};

} // namespace NTarne
