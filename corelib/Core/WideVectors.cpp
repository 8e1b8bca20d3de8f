/*
 * Asks the processor once through a static; builds without the wide forms answer false.
 */
#include "Core/WideVectors.h"

namespace NCore {

bool WideVectors::available()
{
#ifdef ZAVREK_WIDE_VECTORS
    static const bool wide = [] {
        __builtin_cpu_init();
        return __builtin_cpu_supports("avx2") != 0;
    }();
    return wide;
#else
    return false;
#endif
}

} // namespace NCore
