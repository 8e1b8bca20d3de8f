/*
 * Passes events of the application model on to the list of project widgets, but only those that
 * come from this descriptor's own data object and carry a project. The three handlers share that
 * filter and return true whether or not it lets the item through.
 */
#include "Tarne/WTarneApplication.h"

#include "Model/MApplication.h"
#include "Model/MModel.h"
#include "Reflection/ClassDefinition.h"
#include "Tarne/UiTarneApplication.h"

namespace NTarne {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(WTarneApplication, "WContainerWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate("MTarneApplication");)

CoreUi::UiContainerWidget* WTarneApplication::newUiContainerWidget()
{
    return new UiTarneApplication();
}

std::shared_ptr<IContainer> WTarneApplication::getContainer()
{
    // The result is null when the data object is not an application model, and also when its
    // models do not form a container.
    auto application = std::dynamic_pointer_cast<NModel::MApplication>(getDataObject());
    return application ? std::dynamic_pointer_cast<IContainer>(application->getModels()) : nullptr;
}

bool WTarneApplication::concernsProject(const MObject::Shared& source, const MObject::Shared& item)
{
    // The test for a null source comes first: without it, a null source would equal a data object
    // that is null too.
    return source && source == getDataObject() && item && item->getType()->is(NModel::MModel::Class());
}

bool WTarneApplication::handleChange(const MObject::Shared& source, const MObject::Shared&,
                                     const std::string& key, const MObject::Shared& item)
{
    if (concernsProject(source, item))
        onDataItemChanged(key, item);
    return true;
}

bool WTarneApplication::handleInsert(const MObject::Shared& source, const MObject::Shared&, uint64_t position,
                                     const std::string& key, const MObject::Shared& item)
{
    if (concernsProject(source, item))
        onDataItemAdded(position, key, item);
    return true;
}

bool WTarneApplication::handleRemove(const MObject::Shared& source, const MObject::Shared&,
                                     const std::string& key, const MObject::Shared& item)
{
    if (concernsProject(source, item))
        onDataItemRemoved(key, item);
    return true;
}

} // namespace NTarne
