#include "CoreUi/PCoreUi.h"
#include "CoreUi/WObjectFactory.h"
#include "MediaUi/PMediaUi.h"
#include "ModelUi/PModelUi.h"
#include "ProcessUi/PProcessUi.h"

namespace CoreUi {

// The factory serves every layer of the widget library, so the list of its packages lives in the top
// layer, the one that may see them all.
bool WObjectFactory::defineTypes(const std::shared_ptr<NReflection::MRuntime>& runtime)
{
    PCoreUi::definePackage(runtime, true);
    ModelUi::PModelUi::definePackage(runtime, true);
    PProcessUi::definePackage(runtime, true);
    MediaUi::PMediaUi::definePackage(runtime, true);
    return true;
}

} // namespace CoreUi
