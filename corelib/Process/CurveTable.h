#pragma once

#include <cstddef>
#include <vector>

namespace NProcess {

class MCurve;

// A curve sampled once into a table, for operations that map every pixel through it: evaluating a spline
// per pixel takes its lock and searches its knots each time, a table lookup is a multiply and two reads.
// Build it once per run on the worker (one reading of the curve), then look values up from any thread.
class CurveTable
{
public:
    static constexpr std::size_t DefaultSize = 4096;

    // Samples the curve at size points spread evenly from "from" to "to", both included. False, leaving
    // the table empty, for fewer than 2 points, an empty or inverted range, or a curve without a value at
    // one of the points.
    bool build(MCurve& curve, double from, double to, std::size_t size = DefaultSize);

    // The curve at x, interpolated linearly between the two nearest samples; the end samples outside the
    // range. 0 for an empty table.
    double operator()(double x) const
    {
        if (m_values.empty())
            return 0;
        double position = (x - m_from) * m_scale;
        if (!(position > 0))
            return m_values.front();
        if (position >= m_last)
            return m_values.back();
        const auto index = static_cast<std::size_t>(position);
        const double fraction = position - static_cast<double>(index);
        return m_values[index] + fraction * (m_values[index + 1] - m_values[index]);
    }

    // The sample at the index, which must be below size(); for callers whose input is already an index
    // (an 8- or 16-bit channel value scaled to the table).
    double at(std::size_t index) const { return m_values[index]; }
    std::size_t size() const { return m_values.size(); }
    bool empty() const { return m_values.empty(); }
    double from() const { return m_from; }
    double to() const { return m_to; }
    const std::vector<double>& values() const { return m_values; }

private:
    std::vector<double> m_values;
    double m_from = 0;
    double m_to = 0;
    double m_scale = 0;
    double m_last = 0;
};

} // namespace NProcess
