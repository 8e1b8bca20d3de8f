#include "ProcessUi/WCommandProgressDialog.h"

#include "ProcessUi/UiCommandProgressDialog.h"
#include "Reflection/ClassDefinition.h"

namespace ProcessUi {

ZAVREK_DEFINE_CLASS(WCommandProgressDialog, "WCommandDialog", ZAVREK_NO_FIELDS)

QObject* WCommandProgressDialog::newQDialog()
{
    return new UiCommandProgressDialog();
}

} // namespace ProcessUi
