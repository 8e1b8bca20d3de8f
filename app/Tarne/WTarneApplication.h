#pragma once

#include "CoreUi/WContainerWidget.h"

namespace NTarne {

using NReflection::MObject;

// The descriptor of the application widget: its data object is the application model and its container
// the application's list of open projects, whose insertions, replacements and removals it hands to its Qt
// widget.
class WTarneApplication : public CoreUi::WContainerWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WTarneApplication, CoreUi::WContainerWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NReflection::IContainer> getContainer() override;

    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;

protected:
    CoreUi::UiContainerWidget* newUiContainerWidget() override;

private:
    bool concernsProject(const MObject::Shared& source, const MObject::Shared& item);
};

} // namespace NTarne
