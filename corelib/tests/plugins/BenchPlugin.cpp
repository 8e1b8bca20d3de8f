/*
 * Builds a package of many small entity types, with ZAVREK_BENCH_COUNT worked into the names of
 * its namespace, package and types. BenchTypes.inc is included three times, each time with another
 * meaning of ZAVREK_BENCH_TYPE: first to declare the classes, then to define them, and last to
 * file them in the package from defineTypes.
 */
#include "Reflection/ClassDefinition.h"
#include "Reflection/MEntity.h"
#include "Runtime/MPackage.h"
#include "Runtime/MPlugin.h"
#include "Runtime/MRuntime.h"

// Operands of ## are not macro-expanded, so the outer macro expands its arguments before this one
// joins them.
#define ZAVREK_BENCH_CONCAT2(a, b) a##b
#define ZAVREK_BENCH_CONCAT(a, b) ZAVREK_BENCH_CONCAT2(a, b)
#define ZAVREK_BENCH_STRING2(a) #a
#define ZAVREK_BENCH_STRING(a) ZAVREK_BENCH_STRING2(a)

// Each generated package has its own type names, so that the packages of several sizes can be loaded into
// one process.
#define ZAVREK_BENCH_NS ZAVREK_BENCH_CONCAT(BenchPlugin, ZAVREK_BENCH_COUNT)
#define ZAVREK_BENCH_PACKAGE ZAVREK_BENCH_CONCAT(PBench, ZAVREK_BENCH_COUNT)

namespace ZAVREK_BENCH_NS {

using NReflection::MString;

#define TBench_FIELDS(F, C) F(C, SCALAR, Label, MString) F(C, SCALAR, Note, MString)

// With a count of 100, type 3 becomes TBench100_3.
#define ZAVREK_BENCH_CLASS_NAME(N)                                                                           \
    ZAVREK_BENCH_CONCAT(ZAVREK_BENCH_CONCAT(TBench, ZAVREK_BENCH_COUNT), ZAVREK_BENCH_CONCAT(_, N))

#define ZAVREK_BENCH_TYPE(N)                                                                                 \
    class ZAVREK_BENCH_CLASS_NAME(N) : public NReflection::MEntity                                           \
    {                                                                                                        \
        ZAVREK_CLASS(ZAVREK_BENCH_CLASS_NAME(N), NReflection::MEntity, TBench_FIELDS)                        \
    };
#include "BenchTypes.inc"
#undef ZAVREK_BENCH_TYPE

#define ZAVREK_BENCH_TYPE(N) ZAVREK_DEFINE_CLASS(ZAVREK_BENCH_CLASS_NAME(N), "MEntity", TBench_FIELDS)
#include "BenchTypes.inc"
#undef ZAVREK_BENCH_TYPE

class ZAVREK_BENCH_PACKAGE : public NReflection::MPackage
{
    ZAVREK_PACKAGE_CLASS(ZAVREK_BENCH_PACKAGE)
};

ZAVREK_DEFINE_PACKAGE_CLASS(ZAVREK_BENCH_PACKAGE, "ZavrekBench")

bool ZAVREK_BENCH_PACKAGE::defineTypes(const std::shared_ptr<NReflection::MRuntime>&)
{
    // Each type is filed through this one object, in the order of the list.
    TypeFiler filer(packageObject());
#define ZAVREK_BENCH_TYPE(N) filer.file(ZAVREK_BENCH_CLASS_NAME(N)::Class());
#include "BenchTypes.inc"
#undef ZAVREK_BENCH_TYPE
    return true;
}

} // namespace ZAVREK_BENCH_NS

ZAVREK_PLUGIN_ENTRY(ZAVREK_BENCH_NS::ZAVREK_BENCH_PACKAGE);
