/*
 * Finds the project of a library entry, from its own link or through its library. The "Model"
 * field is registered by hand, so that reading it by name runs through getModel.
 */
#include "Model/MModelLibraryItem.h"

#include "Model/MModel.h"
#include "Model/MModelLibrary.h"
#include "Reflection/ClassDefinition.h"

namespace NModel {

using namespace NReflection;

// MModel::Class() is called for its effect: the type is set up before the field below names it.
ZAVREK_DEFINE_CLASS(MModelLibraryItem, "MEntity", MModelLibraryItem_FIELDS,
                    type->getFieldDef("ModelLibrary")->setIsReferenceValue(true);
                    MModel::Class();
                    MObjectFactory::Singleton()
                        ->createField(type, "Model", "MModel", &MModelLibraryItem::private_getModel,
                                      &MModelLibraryItem::private_setModel)
                        ->setIsReferenceValue(true);)

std::shared_ptr<MModel> MModelLibraryItem::getModel() const
{
    // The lock fails both when no own model was set and when that model is gone; either way the
    // library answers.
    if (auto own = getPrivateMModelLibraryItem()->Model.lock())
        return own;
    auto library = getModelLibrary();
    return library ? library->getModel() : nullptr;
}

bool MModelLibraryItem::setModel(const std::shared_ptr<MModel>& value)
{
    return storeField("Model", getPrivateMModelLibraryItem()->Model, value);
}

MObject::Shared MModelLibraryItem::private_getModel(MObject* const& object)
{
    return static_cast<MModelLibraryItem*>(object)->getModel();
}

bool MModelLibraryItem::private_setModel(MObject* const& object, const MObject::Shared& value)
{
    // Writing by name changes only the entry's own link, never the library's.
    return detail::storeChecked(static_cast<MModelLibraryItem*>(object)->getPrivateMModelLibraryItem()->Model,
                                value);
}

} // namespace NModel
