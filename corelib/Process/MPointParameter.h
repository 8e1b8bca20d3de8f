#pragma once

#include "Process/MValueParameter.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MDouble.h"
#include "Reflection/MFloat.h"
#include "Reflection/MInteger.h"
#include "Reflection/MPoint2D.h"
#include "Reflection/MRectangle.h"

namespace NProcess {

using NReflection::MDouble;
using NReflection::MFloat;
using NReflection::MInteger;
using NReflection::MPoint2D;
using NReflection::MRectangle;

// A rectangle's four numbers are its left, top, right and bottom; right and bottom of the two boundaries
// are the reference extents of the unit conversion.
#define MPointParameter_FIELDS(F, C)                                                                         \
    F(C, ATOMIC, Default, MPoint2D)                                                                          \
    F(C, ATOMIC, Boundaries, MRectangle)                                                                     \
    F(C, ATOMIC, AbsoluteIncrement, MDouble)                                                                 \
    F(C, ATOMIC, UseRatio, MBoolean)                                                                         \
    F(C, ATOMIC, Ratio, MFloat)                                                                              \
    F(C, ATOMIC, IsRatio, MBoolean)                                                                          \
    F(C, ATOMIC, UsePercentile, MBoolean)                                                                    \
    F(C, ATOMIC, PercentileBoundaries, MRectangle)                                                           \
    F(C, ATOMIC, PercentileIncrement, MDouble)                                                               \
    F(C, ATOMIC, IsPercentile, MBoolean)                                                                     \
    F(C, ATOMIC_OBJECT, Decimals, MInteger)

// What the position and size parameters share: a point-valued parameter that works in two units, the
// absolute unit of the picture (limited by "Boundaries") and a percentile unit relative to it (limited by
// "PercentileBoundaries"). "UsePercentile" chooses the unit the value and the default are stored in,
// "IsPercentile" the unit that getValue, setValue and the limit and step queries speak; conversion scales
// by the right and bottom edges of the two rectangles. The aspect-ratio fields are carried for editors and
// never applied here.
//
// This base is no registered type: each sibling registers these fields with its own type.
class MPointParameter : public MParameter
{
    ZAVREK_ABSTRACT_CLASS(MPointParameter, MParameter, MPointParameter_FIELDS)

public:
    using Scalar = MPoint2D;
    using Value = NCore::Point2D;
    using Point = NCore::Point2D;
    using Rect = NCore::Rectangle;

    // In the presentation unit.
    Point getValue(const OperationContextShared& context = nullptr) const;
    void setValue(const Point& value, const OperationContextShared& context = nullptr);
    Point getAbsoluteValue(const OperationContextShared& context = nullptr) const;
    void setAbsoluteValue(const Point& value, const OperationContextShared& context = nullptr);
    Point getPercentileValue(const OperationContextShared& context = nullptr) const;
    void setPercentileValue(const Point& value, const OperationContextShared& context = nullptr);
    // Value against default within 0.001 (absolute or relative), compared in the absolute unit; without
    // positive reference extents, where every conversion gives (0, 0), in the storage unit.
    bool hasDefaultValue(const OperationContextShared& context = nullptr) const;

    // The default in a fixed unit. The setters change the default silently (no undo record, no
    // notification) and do nothing while there is no default.
    Point getAbsoluteDefaultValue() const;
    Point getPercentileDefaultValue() const;
    void setAbsoluteDefaultValue(const Point& value);
    void setPercentileDefaultValue(const Point& value);

    Point getMinimum() const;
    Point getMaximum() const;
    Point getAbsoluteMin() const;
    Point getAbsoluteMax() const;
    Point getPercentileMin() const;
    Point getPercentileMax() const;
    double getIncrement() const;
    int getDecimalsValue() const;
    bool setDecimalsValue(int32_t decimals);

    // Takes new boundaries from the owning operation when the picture changed; true when either rectangle
    // changed by more than the tolerance, in which case the default is stored again, the one change
    // observers hear of. Nothing of it is recorded for undo.
    bool updateBoundaries(const Rect& absoluteBoundaries, const Rect& percentileBoundaries);

    // The value object; null while unset or when it is of another class.
    std::shared_ptr<MPoint2D> getMPoint2D() const;
    bool setMPoint2D(const std::shared_ptr<MPoint2D>& value);

protected:
    // In the storage unit.
    Point getInternalValue(const OperationContextShared& context) const;
    void setInternalValue(const Point& value, const OperationContextShared& context);
    Point getInternalDefaultValue() const;
    void setInternalDefaultValue(const Point& value);

    // (0, 0) unless all four reference extents are greater than 0.
    Point convertToPercentile(const Point& value) const;
    Point convertToAbsolute(const Point& value) const;
    bool hasReferenceExtents() const;

    // The kind's accessors of the run's operation data.
    virtual Point readOperationData(MOperationData& data) const = 0;
    virtual void writeOperationData(MOperationData& data, const Point& value) = 0;
};

} // namespace NProcess
