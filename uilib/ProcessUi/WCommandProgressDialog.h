#pragma once

#include "ProcessUi/WCommandDialog.h"

namespace ProcessUi {

// The progress window of a command's run: a progress bar with an estimate of the time left and "Cancel".
class WCommandProgressDialog : public WCommandDialog
{
    Q_OBJECT
    ZAVREK_CLASS(WCommandProgressDialog, WCommandDialog, ZAVREK_NO_FIELDS)

protected:
    QObject* newQDialog() override;
};

} // namespace ProcessUi
