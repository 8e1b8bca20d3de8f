#include "ProcessUi/UiCommandDialog.h"

namespace ProcessUi {

WCommandDialog::Shared UiCommandDialog::getCommandDialog() const
{
    return std::dynamic_pointer_cast<WCommandDialog>(getDialog());
}

bool UiCommandDialog::setupDialog(const NCommand::MCommand::Shared&)
{
    (void)buildLayout();
    return true;
}

} // namespace ProcessUi
