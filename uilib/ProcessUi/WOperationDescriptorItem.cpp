/*
 * Shows an operation type through its descriptor: label, description and icon all go from the data
 * object to the descriptor, on to the type it names, and end in a decoration looked up on that
 * type. A gap anywhere along this path shows up as an empty text or a missing icon, not as an
 * error.
 */
#include "ProcessUi/WOperationDescriptorItem.h"

#include "CoreUi/WIconManager.h"
#include "Process/MOperationDescriptor.h"
#include "ProcessUi/UiOperationDescriptorItem.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MString.h"
#include "Reflection/MType.h"

#include <QLabel>

namespace ProcessUi {

using namespace NReflection;

// No data class is associated here; the cast to void only marks the type argument as deliberately
// unused.
ZAVREK_DEFINE_CLASS(WOperationDescriptorItem, "WEntityWidget", ZAVREK_NO_FIELDS, (void)type;)

CoreUi::UiWidget* WOperationDescriptorItem::newQWidget()
{
    return new UiOperationDescriptorItem();
}

std::shared_ptr<NProcess::MOperationDescriptor> WOperationDescriptorItem::getOperationDescriptor()
{
    return NProcess::MOperationDescriptor::Cast(getDataObject());
}

namespace {
std::string typeText(const std::shared_ptr<MType>& type, const char* key)
{
    // A null type, an absent decoration and a decoration that is not an MString all end as the
    // same empty string.
    auto text = type ? std::dynamic_pointer_cast<MString>(type->findDecoration(key)) : nullptr;
    return text ? text->getValue() : std::string();
}
} // namespace

std::shared_ptr<MType> WOperationDescriptorItem::operationType()
{
    auto descriptor = getOperationDescriptor();
    return descriptor ? descriptor->getOperationTypeObject() : nullptr;
}

std::string WOperationDescriptorItem::getLabel()
{
    return typeText(operationType(), Attribute::InfoLabel);
}

std::string WOperationDescriptorItem::getDescription()
{
    return typeText(operationType(), Attribute::InfoDescription);
}

bool WOperationDescriptorItem::getIcon(QIcon& icon)
{
    const std::string value = typeText(operationType(), Attribute::UIIcon);
    // An empty name returns false and leaves the caller's icon untouched, so the argument may be
    // read only after true.
    if (value.empty())
        return false;
    icon = CoreUi::WIconManager::Singleton()->createIcon(value);
    return true;
}

} // namespace ProcessUi
