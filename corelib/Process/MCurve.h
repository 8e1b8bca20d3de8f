#pragma once

#include "Core/ValueTypes.h"
#include "Process/MAtomicSlot.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MColor.h"
#include "Reflection/MCompound.h"
#include "Reflection/MString.h"

#include <cstddef>

namespace NProcess {

using NReflection::MBoolean;
using NReflection::MColor;
using NReflection::MString;

#define MCurve_FIELDS(F, C)                                                                                  \
    F(C, SCALAR, Name, MString)                                                                              \
    F(C, ATOMIC, IsEnabled, MBoolean)                                                                        \
    F(C, SCALAR, Color, MColor)

// A named, coloured function y = f(x) that operations use as a transfer curve (one tone curve per
// channel). The base gives no values; the splines do. A curve accepts any x and never clamps its y.
class MCurve : public NReflection::MCompound
{
    ZAVREK_CLASS(MCurve, NReflection::MCompound, MCurve_FIELDS)
    ZAVREK_ATOMIC_FIELD_STORE

public:
    bool initialize() override;

    // Writes the value at x into y and answers true; false leaves y as it was.
    virtual bool getValue(double x, double& y);
    // The first knot as left and top, the last as right and bottom; all 0 here.
    virtual NCore::Rectangle getBoundaries();
    // The values at count points spread evenly from "from" to "to", both included, as one reading of the
    // curve (no edit falls between two samples); false when a sample has no value. Operations sample a
    // curve once per run this way and look pixels up in the table (see CurveTable).
    virtual bool getValues(double from, double to, std::size_t count, double* values);
};

} // namespace NProcess
