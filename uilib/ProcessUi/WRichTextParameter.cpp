/*
 * Registers the formatted text editor and creates its Qt widget.
 */
#include "ProcessUi/WRichTextParameter.h"

#include "Process/MTextParameter.h"
#include "ProcessUi/UiRichTextParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

// WTextParameter associates itself with this same parameter type, so the association alone does
// not tell the two editors apart.
ZAVREK_DEFINE_CLASS(WRichTextParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MTextParameter::Class());)

std::shared_ptr<NProcess::MTextParameter> WRichTextParameter::getTextParameter()
{
    return NProcess::MTextParameter::Cast(getDataObject());
}

CoreUi::UiWidget* WRichTextParameter::newQWidget()
{
    return new UiRichTextParameter();
}

} // namespace ProcessUi
