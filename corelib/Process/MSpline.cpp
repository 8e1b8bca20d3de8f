/*
 * Keeps the knots of a curve in a reflected list and answers values from plain arrays computed out
 * of it. An edit copies the list, changes the copy and stores it; update() then fills m_computed
 * and lets the kind add its part through computeKind(). getValue() and getValues() first call
 * ensureCurrent(), which recomputes when list and arrays differ, and then the evaluate() of the
 * kind. The mutex has to be recursive, since an edit holds it while calling update(), which locks
 * it again.
 */
#include "Process/MSpline.h"

#include "Process/MValueParameter.h"
#include "Reflection/ClassDefinition.h"

#include <cmath>

namespace NProcess {

using namespace NReflection;

ZAVREK_DEFINE_CLASS(MSpline, "MCurve", MSpline_FIELDS, type->setIsTranslatable(true);)

namespace {

const MSpline::Knots& noKnots()
{
    // Static, because callers receive a reference that must outlive this call.
    static const MSpline::Knots empty;
    return empty;
}

bool finite(const NCore::Point2D& point)
{
    return std::isfinite(point.x) && std::isfinite(point.y);
}

} // namespace

bool MSpline::initialize()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_computed = Computed();
    }
    (void)MCurve::initialize();
    setKnots(MPoint2DList::Create());
    setLimits(MRectangle::Create(NCore::Rectangle()));
    return true;
}

void MSpline::destroy()
{
    {
        std::lock_guard<std::recursive_mutex> lock(m_mutex);
        m_computed = Computed();
    }
    MCurve::destroy();
}

void MSpline::setLimit(float left, float top, float right, float bottom)
{
    setUseLimits(MBoolean::Create(true));
    setLimits(MRectangle::Create(NCore::Rectangle{left, top, right, bottom}));
}

int MSpline::getKnotCount() const
{
    auto knots = getKnots();
    return knots ? static_cast<int>(knots->getItemCount()) : 0;
}

MSpline::Knots MSpline::getKnotsVector() const
{
    auto* record = getPrivateMSpline();
    // The local pointer keeps the list alive while its vector is copied, even if another thread
    // stores a new list meanwhile.
    auto knots = record->Knots.load();
    return knots ? knots->getVector() : noKnots();
}

MSpline::Point MSpline::getKnot(int index) const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    auto knots = getKnots();
    if (!knots || index < 0 || static_cast<std::size_t>(index) >= knots->getItemCount())
        return Point();
    return knots->getVector()[static_cast<std::size_t>(index)];
}

template <class Edit> void MSpline::editKnots(Edit edit)
{
    // The edit works on a copy and answers whether to keep it. On false the copy is dropped and
    // the stored list stays the same object, so a refused edit stores nothing.
    auto current = getKnots();
    auto changed = MPoint2DList::Create();
    if (current)
        changed->setValue(current->getVector());
    if (edit(changed->getVector()))
        setKnots(changed);
}

int MSpline::addKnot(const Point& knot)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    int index = -1;
    editKnots([&](Knots& knots) {
        std::size_t position = 0;
        // The search relies on the knots being in increasing x. With knots at x 0, 0.5 and 1, a
        // new knot at 0.7 stops at position 2 and goes in before the knot at 1. An equal x ends
        // the edit with index still -1, which also skips the update() below.
        for (; position < knots.size(); ++position) {
            if (knots[position].x > knot.x)
                break;
            if (knots[position].x == knot.x)
                return false;
        }
        knots.insert(knots.begin() + static_cast<std::ptrdiff_t>(position), knot);
        index = static_cast<int>(position);
        return true;
    });
    if (index >= 0)
        update();
    return index;
}

void MSpline::addKnot(const std::pair<float, float>& knot)
{
    (void)addKnot(Point{knot.first, knot.second});
}

void MSpline::setKnot(int index, const Point& knot)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    editKnots([&](Knots& knots) {
        if (index < 0 || static_cast<std::size_t>(index) >= knots.size())
            return false;
        knots[static_cast<std::size_t>(index)] = knot;
        return true;
    });
    update();
}

void MSpline::setKnot(int index, double x, double y)
{
    setKnot(index, Point{x, y});
}

void MSpline::removeKnot(int index)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // No update() follows here: if the arrays have not been refreshed by then, ensureCurrent()
    // finds the changed knots at the next evaluation.
    editKnots([&](Knots& knots) {
        if (knots.size() < 3 || index < 0 || static_cast<std::size_t>(index) >= knots.size())
            return false;
        knots.erase(knots.begin() + index);
        return true;
    });
}

void MSpline::setKnots(const std::vector<std::pair<float, float>>& knots)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    editKnots([&](Knots& list) {
        list.clear();
        for (const auto& knot : knots)
            list.push_back(Point{knot.first, knot.second});
        return true;
    });
    update();
}

void MSpline::clearKnots()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    editKnots([](Knots& knots) {
        knots.clear();
        return true;
    });
    setLimits(getLimits());
    update();
}

bool MSpline::resetToDefault()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (auto defaults = getDefaultKnots()) {
        // A deep copy keeps the defaults apart from the knots: with one shared list, an edit made
        // in the list itself would change both.
        setKnots(std::dynamic_pointer_cast<MPoint2DList>(defaults->duplicate(true)));
        update();
    }
    return true;
}

bool MSpline::equalsDefault() const
{
    auto defaults = getDefaultKnots();
    const Knots& wanted = defaults ? defaults->getVector() : noKnots();
    if (static_cast<std::size_t>(getKnotCount()) != wanted.size())
        return false;
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const Point knot = getKnot(static_cast<int>(i));
        if (!ParameterValue::near(knot.x, wanted[i].x) || !ParameterValue::near(knot.y, wanted[i].y))
            return false;
    }
    return true;
}

bool MSpline::update()
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Everything is reset first, so each early return below leaves valid false and no values from
    // the previous knots.
    m_computed = Computed();
    m_log.clear();
    auto knots = getKnots();
    // The source is noted before the checks. An empty list therefore counts as current afterwards,
    // and ensureCurrent() does not compute again for it at every call.
    m_computed.source = knots.get();
    if (knots)
        m_computed.knots = knots->getVector();
    const Knots& points = m_computed.knots;
    if (points.empty())
        return false;
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (!finite(points[i])) {
            reportFailure("Knot " + std::to_string(i) + " of the curve \"" + getNameValue() +
                          "\" is not a number.");
            return false;
        }
    }
    m_computed.x.reserve(points.size());
    m_computed.y.reserve(points.size());
    for (const auto& point : points) {
        m_computed.x.push_back(point.x);
        m_computed.y.push_back(point.y);
    }
    // The flag is set before computeKind(), so the kind starts from filled arrays marked valid.
    // The result of update() is true whatever the kind does after that.
    m_computed.valid = true;
    computeKind();
    return true;
}

void MSpline::ensureCurrent()
{
    auto knots = getKnots();
    // The pointer shows that another list was stored, the comparison of the knots that the same
    // list was edited in place. The comparison also covers a new list that happens to get the
    // address of a freed one. No list now and none at the last computation counts as current.
    if (knots.get() == m_computed.source && (!knots || knots->getVector() == m_computed.knots))
        return;
    update();
}

bool MSpline::evaluate(double, double&) const
{
    return false;
}

bool MSpline::getValue(double x, double& y)
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ensureCurrent();
    return m_computed.valid && evaluate(x, y);
}

bool MSpline::getValues(double from, double to, std::size_t count, double* values)
{
    if (!values)
        return false;
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ensureCurrent();
    if (!m_computed.valid)
        return false;
    // Both ends are included: from 0 to 1 with a count of 5 gives x at 0, 0.25, 0.5, 0.75 and 1. A
    // count of 1 takes only the start, which also avoids dividing by zero. When a value fails,
    // those before it have already been written to the caller's array.
    for (std::size_t i = 0; i < count; ++i) {
        const double x =
            count > 1 ? from + (to - from) * static_cast<double>(i) / static_cast<double>(count - 1) : from;
        if (!evaluate(x, values[i]))
            return false;
    }
    return true;
}

NCore::Rectangle MSpline::getBoundaries()
{
    const int count = getKnotCount();
    if (count == 0)
        return NCore::Rectangle();
    const Point first = getKnot(0);
    const Point last = count > 1 ? getKnot(count - 1) : Point();
    return NCore::Rectangle{first.x, first.y, last.x, last.y};
}

NCore::MessageLog MSpline::messages() const
{
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_log;
}

void MSpline::onItemSet(const std::string& key, const MObject::Shared& oldItem,
                        const MObject::Shared& newItem)
{
    if (key == "Knots") {
        // isShared() is asked first because shared_from_this() throws when no shared_ptr owns the
        // object. A list that is no longer the current one is ignored. The arrays are computed
        // before the notification, so a handler that evaluates the spline gets the new curve.
        if (isShared() && newItem && newItem == getKnots()) {
            update();
            auto self = shared_from_this();
            notifyChange(self, self, key, newItem);
        }
        return;
    }
    // The other fields (name, colour, limits ...) tell their changes as every compound does.
    MCurve::onItemSet(key, oldItem, newItem);
}

bool MSpline::twoKnotLine(double x, double& y) const
{
    const double t0 = m_computed.x[0], t1 = m_computed.x[1];
    const double y0 = m_computed.y[0], y1 = m_computed.y[1];
    if (t1 == t0) {
        y = x > t0 ? y1 : y0;
        return true;
    }
    // With knots (0, 0) and (2, 4), x = 3 gives 0 + 3 * 4 / 2 = 6. The equal-x case above has
    // returned already, so the divisor is not zero.
    y = y0 + (x - t0) * (y1 - y0) / (t1 - t0);
    return true;
}

bool MSpline::quadratic(double x, double& y) const
{
    const std::size_t n = knotCount();
    if (n < 3 || n % 2 == 0)
        return false;
    const auto& t = m_computed.x;
    // Finds the middle knot of the triple, which must have an odd index, as the triples are 0-1-2,
    // 2-3-4 and so on. With five knots at x 0 to 4, x = 2.5 stops at index 3 and uses knots 2, 3
    // and 4; x = 1.5 stops at index 2, steps back to 1 and uses knots 0, 1 and 2. The odd count
    // keeps left + 1 inside the arrays.
    std::size_t left = n - 1;
    for (std::size_t j = 1; j + 1 < n; ++j) {
        if (x < t[j]) {
            left = j;
            break;
        }
    }
    if (left % 2 == 0)
        --left;
    const double t1 = t[left - 1], t2 = t[left], t3 = t[left + 1];
    if (!(t1 < t2) || !(t2 < t3))
        return false;
    const double y1 = m_computed.y[left - 1], y2 = m_computed.y[left], y3 = m_computed.y[left + 1];
    // Newton's form of the parabola: d1 is the slope between the first two knots, d2 the second
    // divided difference. For (0, 0), (1, 1) and (2, 4), d1 is 1 and d2 is (2 - 1) / 1 = 1, so x =
    // 1.5 gives 1.5 * (1 + 0.5) = 2.25.
    const double d1 = (y2 - y1) / (t2 - t1);
    const double d2 = ((y3 - y1) / (t3 - t1) - d1) / (t3 - t2);
    y = y1 + (x - t1) * (d1 + (x - t2) * d2);
    return true;
}

} // namespace NProcess
