#include "Process/CurveTable.h"

#include "Process/MCurve.h"

namespace NProcess {

bool CurveTable::build(MCurve& curve, double from, double to, std::size_t size)
{
    m_values.clear();
    if (size < 2 || !(from < to))
        return false;
    std::vector<double> values(size);
    if (!curve.getValues(from, to, size, values.data()))
        return false;
    m_values.swap(values);
    m_from = from;
    m_to = to;
    m_last = static_cast<double>(size - 1);
    m_scale = m_last / (to - from);
    return true;
}

} // namespace NProcess
