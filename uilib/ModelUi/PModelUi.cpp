#include "ModelUi/PModelUi.h"

#include "Reflection/ClassDefinition.h"

namespace ModelUi {

using namespace NReflection;

ZAVREK_DEFINE_PACKAGE_CLASS(PModelUi, "ZavrekCoreUi")

// The widget types of projects and documents join this list, in this order, as they are built: the model
// window, the document composition, the document assembly item and the drawable model item.
bool PModelUi::defineTypes(const std::shared_ptr<MRuntime>&)
{
    TypeFiler filer(packageObject());
    (void)filer;
    return true;
}

} // namespace ModelUi
