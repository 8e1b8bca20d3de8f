#include "Runtime/MPackage.h"
#include "Runtime/MRuntime.h"

extern "C" __attribute__((visibility("default"))) std::shared_ptr<NReflection::MPackage>
define_package(const std::shared_ptr<NReflection::MRuntime>&, bool)
{
    return nullptr;
}
