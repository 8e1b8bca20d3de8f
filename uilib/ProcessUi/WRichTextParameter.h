#pragma once

#include "ProcessUi/WParameterWidget.h"

namespace NProcess {
class MTextParameter;
}

namespace ProcessUi {

// A text parameter's editor for formatted text kept as HTML, chosen through "UI.Widget".
class WRichTextParameter : public WParameterWidget
{
    Q_OBJECT
    ZAVREK_CLASS(WRichTextParameter, WParameterWidget, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<NProcess::MTextParameter> getTextParameter();

protected:
    CoreUi::UiWidget* newQWidget() override;
};

} // namespace ProcessUi
