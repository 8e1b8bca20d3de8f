/*
 * Expands the header's field list into the class definition of the ten-parameter operation.
 */
#include "BenchTenParameters.h"

#include "Reflection/ClassDefinition.h"

namespace ProjectBenchTypes {

ZAVREK_DEFINE_CLASS(BenchTenParameters, "MOperation", BenchTenParameters_FIELDS)

} // namespace ProjectBenchTypes
