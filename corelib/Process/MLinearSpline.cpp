#include "Process/MLinearSpline.h"

#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MLinearSpline, "MSpline", ZAVREK_NO_FIELDS, type->setIsTranslatable(true);)

bool MLinearSpline::evaluate(double x, double& y) const
{
    if (knotCount() < 2)
        return false;
    const double t0 = m_computed.x[0], t1 = m_computed.x[1];
    const double y0 = m_computed.y[0], y1 = m_computed.y[1];
    if (t1 == t0) {
        y = x > t0 ? y1 : y0;
        return true;
    }
    const double u = (x - t0) / (t1 - t0);
    if (u < 0)
        y = y0;
    else if (u > 1)
        y = y1;
    else
        y = (1 - u) * y0 + u * y1;
    return true;
}

} // namespace NProcess
