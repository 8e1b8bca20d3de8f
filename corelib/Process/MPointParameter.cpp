/*
 * Keeps a 2D point in one unit and reads or writes it in either of two, absolute or percentile.
 * UsePercentileValue says which unit the stored value and default are in; IsPercentileValue says
 * which one getValue, setValue, the limits and the increment use. An accessor converts only when
 * its unit differs from the stored one. Conversions scale by the sizes of the two boundary
 * rectangles, so both need positive extents first. Values come from the context's operation data
 * if there is any, else from DataObject, else from Default.
 */
#include "Process/MPointParameter.h"

#include "Process/MNumberParameter.h"
#include "Reflection/ClassDefinition.h"

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_SHARED_BASE(MPointParameter, MPointParameter_FIELDS)

namespace {

bool nearRectangle(const std::shared_ptr<MRectangle>& current, const NCore::Rectangle& wanted)
{
    // An unset rectangle is compared as a default-constructed one, so asking for that same value
    // does not count as a change.
    return ParameterValue::near(current ? current->getValue() : NCore::Rectangle(), wanted);
}

} // namespace

bool MPointParameter::hasReferenceExtents() const
{
    const auto absolute = getBoundariesValue();
    const auto percentile = getPercentileBoundariesValue();
    // Written so that a NaN extent fails too.
    return absolute.width > 0 && absolute.height > 0 && percentile.width > 0 && percentile.height > 0;
}

MPointParameter::Point MPointParameter::convertToPercentile(const Point& value) const
{
    // Without positive extents the scaling could divide by zero or give a meaningless point, so a
    // default point is returned instead.
    if (!hasReferenceExtents())
        return Point();
    const auto absolute = getBoundariesValue();
    const auto percentile = getPercentileBoundariesValue();
    // Scales by size only; the x and y of the rectangles play no part. With an absolute size of
    // 200 by 100 and a percentile size of 100 by 100, (50, 25) becomes (50 / 200 * 100, 25 / 100 *
    // 100) = (25, 25), and convertToAbsolute turns that back into (50, 25).
    return Point{value.x / absolute.width * percentile.width, value.y / absolute.height * percentile.height};
}

MPointParameter::Point MPointParameter::convertToAbsolute(const Point& value) const
{
    if (!hasReferenceExtents())
        return Point();
    const auto absolute = getBoundariesValue();
    const auto percentile = getPercentileBoundariesValue();
    return Point{value.x / percentile.width * absolute.width, value.y / percentile.height * absolute.height};
}

MPointParameter::Point MPointParameter::getInternalValue(const OperationContextShared& context) const
{
    if (auto data = ParameterValue::operationData(context))
        return readOperationData(*data);
    if (auto stored = ParameterValue::as<MPoint2D>(getDataObject()))
        return stored->getValue();
    return getDefaultValue();
}

void MPointParameter::setInternalValue(const Point& value, const OperationContextShared& context)
{
    // A value written to the operation data leaves DataObject untouched, so a later read has to
    // pass a context with that data to see it.
    if (auto data = ParameterValue::operationData(context)) {
        writeOperationData(*data, value);
        return;
    }
    (void)setDataObject(MPoint2D::Create(value));
}

MPointParameter::Point MPointParameter::getValue(const OperationContextShared& context) const
{
    return getIsPercentileValue() ? getPercentileValue(context) : getAbsoluteValue(context);
}

void MPointParameter::setValue(const Point& value, const OperationContextShared& context)
{
    if (getIsPercentileValue())
        setPercentileValue(value, context);
    else
        setAbsoluteValue(value, context);
}

MPointParameter::Point MPointParameter::getAbsoluteValue(const OperationContextShared& context) const
{
    const Point stored = getInternalValue(context);
    return getUsePercentileValue() ? convertToAbsolute(stored) : stored;
}

void MPointParameter::setAbsoluteValue(const Point& value, const OperationContextShared& context)
{
    setInternalValue(getUsePercentileValue() ? convertToPercentile(value) : value, context);
}

MPointParameter::Point MPointParameter::getPercentileValue(const OperationContextShared& context) const
{
    const Point stored = getInternalValue(context);
    return getUsePercentileValue() ? stored : convertToPercentile(stored);
}

void MPointParameter::setPercentileValue(const Point& value, const OperationContextShared& context)
{
    setInternalValue(getUsePercentileValue() ? value : convertToAbsolute(value), context);
}

bool MPointParameter::hasDefaultValue(const OperationContextShared& context) const
{
    // Without extents every converted point is the same default point, so any value could pass as
    // the default; the stored values are compared instead.
    if (!hasReferenceExtents())
        return ParameterValue::near(getInternalValue(context), getInternalDefaultValue());
    return ParameterValue::near(getAbsoluteValue(context), getAbsoluteDefaultValue());
}

MPointParameter::Point MPointParameter::getInternalDefaultValue() const
{
    return getDefaultValue();
}

void MPointParameter::setInternalDefaultValue(const Point& value)
{
    // A render may be reading the default on a worker: the new value goes into a new object, stored
    // without undo record or notification, rather than into the object a reader may hold.
    auto& slot = getPrivateMPointParameter()->Default;
    // A parameter without a Default object stays without one, and the value is not stored.
    if (slot.load())
        slot.store(MPoint2D::Create(value));
}

MPointParameter::Point MPointParameter::getAbsoluteDefaultValue() const
{
    const Point stored = getInternalDefaultValue();
    return getUsePercentileValue() ? convertToAbsolute(stored) : stored;
}

MPointParameter::Point MPointParameter::getPercentileDefaultValue() const
{
    const Point stored = getInternalDefaultValue();
    return getUsePercentileValue() ? stored : convertToPercentile(stored);
}

void MPointParameter::setAbsoluteDefaultValue(const Point& value)
{
    setInternalDefaultValue(getUsePercentileValue() ? convertToPercentile(value) : value);
}

void MPointParameter::setPercentileDefaultValue(const Point& value)
{
    setInternalDefaultValue(getUsePercentileValue() ? value : convertToAbsolute(value));
}

MPointParameter::Point MPointParameter::getMinimum() const
{
    return getIsPercentileValue() ? getPercentileMin() : getAbsoluteMin();
}

MPointParameter::Point MPointParameter::getMaximum() const
{
    return getIsPercentileValue() ? getPercentileMax() : getAbsoluteMax();
}

MPointParameter::Point MPointParameter::getAbsoluteMin() const
{
    const auto bounds = getBoundariesValue();
    return Point{bounds.x, bounds.y};
}

MPointParameter::Point MPointParameter::getAbsoluteMax() const
{
    const auto bounds = getBoundariesValue();
    // Width and height are taken as the upper limit as they stand: boundaries of (0, 0, 200, 100)
    // give (200, 100).
    return Point{bounds.width, bounds.height};
}

MPointParameter::Point MPointParameter::getPercentileMin() const
{
    const auto bounds = getPercentileBoundariesValue();
    return Point{bounds.x, bounds.y};
}

MPointParameter::Point MPointParameter::getPercentileMax() const
{
    const auto bounds = getPercentileBoundariesValue();
    return Point{bounds.width, bounds.height};
}

double MPointParameter::getIncrement() const
{
    return getIsPercentileValue() ? getPercentileIncrementValue() : getAbsoluteIncrementValue();
}

int MPointParameter::getDecimalsValue() const
{
    return ParameterValue::decimals(getDecimals(), getIncrement());
}

bool MPointParameter::setDecimalsValue(int32_t decimals)
{
    return setDecimals(MInteger::Create(decimals));
}

bool MPointParameter::updateBoundaries(const Rect& absoluteBoundaries, const Rect& percentileBoundaries)
{
    setIsTransactionable(false);
    // Notification is off during the two stores, so that observers are not told while one
    // rectangle is new and the other still old.
    setNotifyAll(false);
    bool changed = false;
    if (!nearRectangle(getPercentileBoundaries(), percentileBoundaries)) {
        setPercentileBoundaries(MRectangle::Create(percentileBoundaries));
        changed = true;
    }
    if (!nearRectangle(getBoundaries(), absoluteBoundaries)) {
        setBoundaries(MRectangle::Create(absoluteBoundaries));
        changed = true;
    }
    setNotifyAll(true);
    // The default keeps its numbers but goes into a new object, and this store is the only one
    // here made with notification on. It happens only when a rectangle was replaced, so repeated
    // calls with nearly equal boundaries leave Default alone.
    if (changed)
        setDefault(MPoint2D::Create(getDefaultValue()));
    setIsTransactionable(true);
    return changed;
}

std::shared_ptr<MPoint2D> MPointParameter::getMPoint2D() const
{
    return ParameterValue::as<MPoint2D>(getDataObject());
}

bool MPointParameter::setMPoint2D(const std::shared_ptr<MPoint2D>& value)
{
    // A null value leaves DataObject unset, so reads without operation data fall back to the
    // default.
    return setDataObject(value);
}

} // namespace NProcess
