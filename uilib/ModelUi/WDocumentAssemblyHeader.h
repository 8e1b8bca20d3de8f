#pragma once

#include "CoreUi/WWidget.h"

namespace NModel {
class MDocumentAssembly;
}

namespace ModelUi {

// The descriptor of the header of one assembly's row in the composition table: every change of the
// assembly is passed on at once.
class WDocumentAssemblyHeader : public CoreUi::WWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WDocumentAssemblyHeader, CoreUi::WWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NModel::MDocumentAssembly> getAssembly();

    bool handleChange(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;
    bool handleInsert(const MObject::Shared& source, const MObject::Shared& container, uint64_t position,
                      const std::string& key, const MObject::Shared& item) override;
    bool handleRemove(const MObject::Shared& source, const MObject::Shared& container, const std::string& key,
                      const MObject::Shared& item) override;

protected:
    CoreUi::UiWidget* newQWidget() override;

private:
    bool assemblyChanged(const MObject::Shared& source);
};

} // namespace ModelUi
