#include "CoreUi/PProcessUi.h"

#include "ProcessUi/WAbstractParameterWidget.h"
#include "ProcessUi/WAbstractRunnableWidget.h"
#include "ProcessUi/WCommandDialog.h"
#include "ProcessUi/WCommandProgressDialog.h"
#include "ProcessUi/WCommandWidget.h"
#include "ProcessUi/WDoubleParameter.h"
#include "ProcessUi/WDrawableOperationSequenceWidget.h"
#include "ProcessUi/WDrawableOperationWidget.h"
#include "ProcessUi/WDrawableParameterWidget.h"
#include "ProcessUi/WFloatParameter.h"
#include "ProcessUi/WParameterWidget.h"
#include "ProcessUi/WRunnableWidget.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

using namespace NReflection;

ZAVREK_DEFINE_PACKAGE_CLASS(PProcessUi, "ZavrekCoreUi")

// The operation, preset, command and parameter widgets, in the order in which they are first met by the
// association searches: where two editors serve one parameter class, the one filed first is its default.
bool PProcessUi::defineTypes(const std::shared_ptr<MRuntime>&)
{
    TypeFiler filer(packageObject());
    filer.file(ProcessUi::WAbstractParameterWidget::Class());
    filer.file(ProcessUi::WParameterWidget::Class());
    filer.file(ProcessUi::WDrawableParameterWidget::Class());
    filer.file(ProcessUi::WFloatParameter::Class());
    filer.file(ProcessUi::WDoubleParameter::Class());
    filer.file(ProcessUi::WAbstractRunnableWidget::Class());
    filer.file(ProcessUi::WRunnableWidget::Class());
    filer.file(ProcessUi::WDrawableOperationWidget::Class());
    filer.file(ProcessUi::WDrawableOperationSequenceWidget::Class());
    filer.file(ProcessUi::WCommandWidget::Class());
    filer.file(ProcessUi::WCommandDialog::Class());
    filer.file(ProcessUi::WCommandProgressDialog::Class());
    return true;
}

} // namespace CoreUi
