#pragma once

#include "Core/MessageLog.h"
#include "Process/MCurve.h"
#include "Reflection/MRectangle.h"
#include "Reflection/MValueList.h"

#include <mutex>
#include <utility>
#include <vector>

namespace NProcess {

using NReflection::MPoint2DList;
using NReflection::MRectangle;

#define MSpline_FIELDS(F, C)                                                                                 \
    F(C, ATOMIC_OBJECT, Knots, MPoint2DList)                                                                 \
    F(C, ATOMIC, Limits, MRectangle)                                                                         \
    F(C, ATOMIC, UseLimits, MBoolean)                                                                        \
    F(C, ATOMIC_OBJECT, DefaultKnots, MPoint2DList)

// A curve interpolated through knots (x, y) in strictly increasing x; the kinds differ in the
// interpolation. "Limits" is the editing area of curve editors while "UseLimits" is set; values are never
// clamped to it.
//
// The knots live in the reflected list "Knots"; evaluation computes from plain arrays copied from the
// list that were current when the knots last changed. A list changed behind the spline's back (a file
// read into it, an undo, an edit of the list itself) is noticed at the next evaluation and the arrays are
// computed again, so a spline read from a file works without an edit.
//
// Every knot edit and every evaluation holds the spline's own mutex, so the editor's thread and the
// workers that evaluate never see half an edit. The mutex is recursive: a handler of the change
// notification sent while an edit holds it may call back into the spline on the same thread.
//
// A knot edit stores a new knot list, so undo gives the old knots back and copies of the spline that
// share the old list keep it.
class MSpline : public MCurve
{
    ZAVREK_CLASS(MSpline, MCurve, MSpline_FIELDS)

public:
    using Point = NCore::Point2D;
    using Knots = std::vector<Point>;

    bool initialize() override;

    void setLimit(float left, float top, float right, float bottom);

    int getKnotCount() const;
    // A copy of the knots; empty while there is no list. Each knot edit stores a new list and frees the old
    // one, so a reference into the list would dangle after the next edit.
    Knots getKnotsVector() const;
    // (0, 0) for an index outside the knots.
    Point getKnot(int index) const;
    // Inserts in x order; -1, changing nothing, when a knot of that x exists.
    int addKnot(const Point& knot);
    void addKnot(const std::pair<float, float>& knot);
    // Replaces the knot when the index is inside the knots (the order is not kept); recomputes always.
    void setKnot(int index, const Point& knot);
    void setKnot(int index, double x, double y);
    // Only while 3 knots or more are left.
    void removeKnot(int index);
    // The knots in the given order, not sorted.
    void setKnots(const std::vector<std::pair<float, float>>& knots);
    virtual void clearKnots();
    // A deep copy of "DefaultKnots" as the knots; nothing changes without default knots.
    bool resetToDefault() override;
    // The knots within 0.001 of the default knots, knot for knot; no default knots count as none.
    bool equalsDefault() const;

    // Copies the knots into the arrays evaluation reads; false when there are none.
    virtual bool update();

    bool getValue(double x, double& y) override;
    NCore::Rectangle getBoundaries() override;
    bool getValues(double from, double to, std::size_t count, double* values) override;

    // Why the knots give no values, as the last computation found.
    NCore::MessageLog messages() const;

    void onItemSet(const std::string& key, const NReflection::MObject::Shared& oldItem,
                   const NReflection::MObject::Shared& newItem) override;

protected:
    void destroy() override;

    // The arrays of the last computation, read under the mutex.
    struct Computed
    {
        std::vector<double> x;
        std::vector<double> y;
        // The second derivatives at the knots, for the kinds that need them; empty when they could not be
        // computed.
        std::vector<double> derivatives;
        // The knot list and knots they were computed from.
        const MPoint2DList* source = nullptr;
        Knots knots;
        bool valid = false;
    };

    // The interpolation of the kind at x from the current arrays, with the mutex held; the plain spline
    // has none. False leaves y as it was.
    virtual bool evaluate(double x, double& y) const;
    // The kind's part of a computation, with the mutex held and the arrays filled.
    virtual void computeKind() {}

    std::size_t knotCount() const { return m_computed.x.size(); }
    // Computes again when the list or its knots are not those of the last computation.
    void ensureCurrent();
    void reportFailure(const std::string& text) { m_log.addError(text); }
    // Stores a changed copy of the knot list, with the mutex held.
    template <class Edit> void editKnots(Edit edit);

    // Two knots: the line through them, extended on both sides; equal x gives the first knot's y up to
    // that x and the second's after it.
    bool twoKnotLine(double x, double& y) const;
    // The parabola through the knot triple the evaluation at x uses; false for fewer than 3 knots, an even
    // count, or a triple not strictly increasing in x.
    bool quadratic(double x, double& y) const;

    mutable std::recursive_mutex m_mutex;
    Computed m_computed;
    NCore::MessageLog m_log;
};

} // namespace NProcess
