/*
 * Registers the plain text editor and creates its Qt widget.
 */
#include "ProcessUi/WTextParameter.h"

#include "Process/MTextParameter.h"
#include "ProcessUi/UiTextParameter.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

// The association is with MTextParameter, which WRichTextParameter also names, so a change to that
// type concerns both editors.
ZAVREK_DEFINE_CLASS(WTextParameter, "WParameterWidget", ZAVREK_NO_FIELDS,
                    type->addBidirectionalAssociate(NProcess::MTextParameter::Class());)

std::shared_ptr<NProcess::MTextParameter> WTextParameter::getTextParameter()
{
    return NProcess::MTextParameter::Cast(getDataObject());
}

CoreUi::UiWidget* WTextParameter::newQWidget()
{
    return new UiTextParameter();
}

} // namespace ProcessUi
