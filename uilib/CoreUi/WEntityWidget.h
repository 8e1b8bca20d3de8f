#pragma once

#include "CoreUi/WWidget.h"

namespace CoreUi {

// The widget of one entity: its label and description are the entity's own name and description, else
// the attributes of the object.
class WEntityWidget : public WWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WEntityWidget, WWidget, ZAVREK_NO_FIELDS)

public:
    std::string getLabel() override;
    std::string getDescription() override;

protected:
    UiWidget* newQWidget() override;
};

} // namespace CoreUi
