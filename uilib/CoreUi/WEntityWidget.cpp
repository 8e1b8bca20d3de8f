/*
 * Takes the label and description from the data object when it is an entity, and falls back on
 * WWidget's texts where the entity's own are empty.
 */
#include "CoreUi/WEntityWidget.h"

#include "CoreUi/UiEntityWidget.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MEntity.h"

namespace CoreUi {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(WEntityWidget, "WWidget", ZAVREK_NO_FIELDS)

UiWidget* WEntityWidget::newQWidget()
{
    return new UiEntityWidget();
}

std::string WEntityWidget::getLabel()
{
    // A data object that is null or no MEntity gives an empty label; WWidget is not asked then.
    auto entity = std::dynamic_pointer_cast<MEntity>(getDataObject());
    if (!entity)
        return std::string();
    const std::string name = entity->getNameValue();
    return name.empty() ? WWidget::getLabel() : name;
}

std::string WEntityWidget::getDescription()
{
    auto entity = std::dynamic_pointer_cast<MEntity>(getDataObject());
    if (!entity)
        return std::string();
    const std::string description = entity->getDescriptionValue();
    return description.empty() ? WWidget::getDescription() : description;
}

} // namespace CoreUi
