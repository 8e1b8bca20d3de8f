/*
 * Exports a plug-in entry whose definePackage returns null, the case of a library that loads but
 * brings no package.
 */
#include "Runtime/MPackage.h"
#include "Runtime/MPlugin.h"
#include "Runtime/MRuntime.h"

namespace {

// Contributes no package.
struct NoPackage
{
    static std::shared_ptr<NReflection::MPackage> definePackage(const std::shared_ptr<NReflection::MRuntime>&,
                                                                bool)
    {
        return nullptr;
    }
};

} // namespace

ZAVREK_PLUGIN_ENTRY(NoPackage);
