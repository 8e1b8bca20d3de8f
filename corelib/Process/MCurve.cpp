#include "Process/MCurve.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MCurve, "MCompound", MCurve_FIELDS, type->setIsTranslatable(true);)

bool MCurve::initialize()
{
    (void)MCompound::initialize();
    setIsEnabledValue(true);
    return true;
}

bool MCurve::getValue(double, double&)
{
    return false;
}

NCore::Rectangle MCurve::getBoundaries()
{
    return NCore::Rectangle();
}

bool MCurve::getValues(double from, double to, std::size_t count, double* values)
{
    if (!values)
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const double x =
            count > 1 ? from + (to - from) * static_cast<double>(i) / static_cast<double>(count - 1) : from;
        if (!getValue(x, values[i]))
            return false;
    }
    return true;
}

} // namespace NProcess
