/*
 * Keeps each row's sums side by side in one vector, quantity q of row y at y · m_quantities + q:
 * with 3 quantities, quantity 1 of row 2 is element 7. The writers replace a single element, while
 * mean strides over one quantity of all rows, so it has to wait until they are done.
 */
#include "ImageEffect/RowSums.h"

#include "ImageEffect/ColourRoutines.h"

#include <cstddef>

namespace NImage {

RowSums::RowSums(int rows, int quantities)
    : m_quantities(quantities),
      m_sums(static_cast<std::size_t>(rows > 0 ? rows : 0) * std::size_t(quantities))
{
}

void RowSums::set(int y, int quantity, const float* values, int count)
{
    double sum = 0;
    for (int i = 0; i < count; ++i)
        sum += double(values[i]);
    m_sums[std::size_t(y) * std::size_t(m_quantities) + std::size_t(quantity)] = sum;
}

void RowSums::setLuma(int y, int quantity, const RowSpan& row)
{
    double sum = 0;
    for (int i = 0; i < row.width; ++i)
        sum += double(lumaOf(row[0][i], row[1][i], row[2][i]));
    m_sums[std::size_t(y) * std::size_t(m_quantities) + std::size_t(quantity)] = sum;
}

void RowSums::put(int y, int quantity, double sum)
{
    m_sums[std::size_t(y) * std::size_t(m_quantities) + std::size_t(quantity)] = sum;
}

double RowSums::mean(int quantity, double samples) const
{
    double total = 0;
    // A row nothing was written for adds the 0 it was constructed with.
    for (std::size_t at = std::size_t(quantity); at < m_sums.size(); at += std::size_t(m_quantities))
        total += m_sums[at];
    return total / samples;
}

} // namespace NImage
