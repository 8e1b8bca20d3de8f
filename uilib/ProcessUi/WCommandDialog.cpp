#include "ProcessUi/WCommandDialog.h"

#include "ProcessUi/UiCommandDialog.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WCommandDialog, "WDialog", ZAVREK_NO_FIELDS)

NCommand::MCommand::Shared WCommandDialog::getCommand() const
{
    return std::dynamic_pointer_cast<NCommand::MCommand>(getDataObject());
}

QObject* WCommandDialog::newQDialog()
{
    return new UiCommandDialog();
}

} // namespace ProcessUi
