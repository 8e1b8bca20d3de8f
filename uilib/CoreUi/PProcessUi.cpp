#include "CoreUi/PProcessUi.h"

#include "ProcessUi/WCommandDialog.h"
#include "Reflection/ClassDefinition.h"

namespace CoreUi {

using namespace NReflection;

ZAVREK_DEFINE_PACKAGE_CLASS(PProcessUi, "ZavrekCoreUi")

// The operation, preset, command and parameter widgets, in the order in which they are first met by the
// association searches; the classes built so far take their places in it.
bool PProcessUi::defineTypes(const std::shared_ptr<MRuntime>&)
{
    TypeFiler filer(packageObject());
    filer.file(ProcessUi::WCommandDialog::Class());
    return true;
}

} // namespace CoreUi
