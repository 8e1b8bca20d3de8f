#include "CoreUi/WPrintDialog.h"

#include "CoreUi/UiPrintDialog.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

ZAVREK_DEFINE_CLASS(WPrintDialog, "WAction", ZAVREK_NO_FIELDS)

bool WPrintDialog::initialize()
{
    m_qaction.clear();
    // Started here so that the first change is announced at once a second after creation, as for every
    // action; nothing connects this one to the heartbeat.
    m_clock.start();
    return true;
}

UiAction* WPrintDialog::newQAction()
{
    return new UiPrintDialog();
}

} // namespace CoreUi
