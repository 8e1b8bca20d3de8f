#pragma once

#include "CoreUi/WContainerWidget.h"

namespace NModel {
class MDocumentComposition;
}

namespace ModelUi {

// The descriptor of the composition table: it observes the composition and passes on the changes of its
// assemblies and of their documents, which the composition relays with itself as their source.
class WDocumentComposition : public CoreUi::WContainerWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WDocumentComposition, CoreUi::WContainerWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NModel::MDocumentComposition> getComposition();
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
    // Only assemblies and documents of this very composition pass.
    bool passes(const MObject::Shared& source, const MObject::Shared& item);
    // Every change of the composition's tree goes to the table, which follows the project's undo and redo
    // through them.
    void followStep(const MObject::Shared& source, const MObject::Shared& container,
                    const MObject::Shared& item);
};

} // namespace ModelUi
