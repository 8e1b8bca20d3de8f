/*
 * Checks the cubic, quadratic and linear splines, the plain curve, the parameter that holds a
 * curve and the table that samples one. Splines are built through splineThrough or setKnots,
 * evaluated through valueAt and compared with hand-worked numbers or with naturalCubic, which
 * calls nothing in the library. A failed evaluation must return false and leave its output alone,
 * which valueAt makes visible by presetting a sentinel. Several cases evaluate, edit and evaluate
 * again, so that results kept from older knots would show. The undo case uses the singleton
 * transaction manager and clears its model's transactions at the end.
 */
#include "ParameterProbes.h"

#include "Process/CurveTable.h"
#include "Process/MCubicSpline.h"
#include "Process/MLinearSpline.h"
#include "Process/MQuadraticSpline.h"
#include "Reflection/ClassDefinition.h"
#include "Reflection/MCompound.h"
#include "Reflection/MObjectFactory.h"
#include "Reflection/MObjectVector.h"
#include "Reflection/MTransactionManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

using namespace ParameterProbes;
using namespace NReflection;

namespace {

using Point = NCore::Point2D;

// Adds the knots one at a time, and addKnot answers -1 for an x that is already there, so the
// knots passed here need distinct x values. Cases that want equal x values go through setKnots
// instead. A refused knot is a non-fatal failure, and the spline is still returned without it.
template <class S> std::shared_ptr<S> splineThrough(const std::vector<Point>& knots)
{
    auto spline = S::Create();
    for (const auto& knot : knots)
        EXPECT_GE(spline->addKnot(knot), 0);
    return spline;
}

// Sentinel for "y was not written".
constexpr double untouched = -12345.0;

// Returns whatever getValue left in y, so a result equal to the sentinel means that nothing was
// written. The optional pointer receives the answer of getValue itself; without it a refusal shows
// only as the sentinel.
double valueAt(MCurve& curve, double x, bool* answered = nullptr)
{
    double y = untouched;
    const bool ok = curve.getValue(x, y);
    if (answered)
        *answered = ok;
    return y;
}

// A natural cubic spline's value at x, computed independently from its knots by the textbook
// tridiagonal solution.
double naturalCubic(const std::vector<Point>& k, double x)
{
    // Needs at least two knots with strictly increasing x, because the steps below divide by the
    // knot distances and index k[i + 1].
    const size_t n = k.size();
    // The zeros at both ends of z, mu and c are the natural boundary condition: the second
    // derivative vanishes at the first and last knot, and the loops below leave those end entries
    // of z and mu untouched.
    std::vector<double> h(n - 1), alpha(n, 0), l(n, 1), mu(n, 0), z(n, 0), c(n, 0);
    for (size_t i = 0; i + 1 < n; ++i)
        h[i] = k[i + 1].x - k[i].x;
    for (size_t i = 1; i + 1 < n; ++i)
        alpha[i] = 3 / h[i] * (k[i + 1].y - k[i].y) - 3 / h[i - 1] * (k[i].y - k[i - 1].y);
    // Forward elimination over the inner knots. For the knots (0,0), (1,1), (2,0), (3,1) alpha is
    // -6 and 6, l is 4 and 3.75, and z becomes -1.5 and 2.
    for (size_t i = 1; i + 1 < n; ++i) {
        l[i] = 2 * (k[i + 1].x - k[i - 1].x) - h[i - 1] * mu[i - 1];
        mu[i] = h[i] / l[i];
        z[i] = (alpha[i] - h[i - 1] * z[i - 1]) / l[i];
    }
    // Back substitution from the second last knot down to the first; testing before decrementing
    // lets the unsigned index stop after 0. In the example c becomes 0, -2, 2, 0.
    for (size_t j = n - 1; j-- > 0;)
        c[j] = z[j] - mu[j] * c[j + 1];
    size_t i = 0;
    // Stopping at n - 2 keeps k[i + 1] valid. An x before the first knot uses the first piece and
    // an x past the last knot the last piece, so the end cubics are extended outwards.
    while (i + 2 < n && x >= k[i + 1].x)
        ++i;
    // With the example at x = 0.5, b is 5/3, c is 0 and d is -2/3, which gives 0.8333 - 0.0833 =
    // 0.75.
    const double b = (k[i + 1].y - k[i].y) / h[i] - h[i] * (c[i + 1] + 2 * c[i]) / 3;
    const double d = (c[i + 1] - c[i]) / (3 * h[i]);
    const double dx = x - k[i].x;
    return k[i].y + b * dx + c[i] * dx * dx + d * dx * dx * dx;
}

} // namespace

// addKnot sorts by x and reports the index it used, while setKnots takes the list as it is.
// Indexes outside the list are harmless in getKnot, setKnot and removeKnot.
TEST(Spline, KnotsAreKeptInOrderOfX)
{
    auto spline = MCubicSpline::Create();
    EXPECT_EQ(spline->addKnot(Point{0, 0}), 0);
    EXPECT_EQ(spline->addKnot(Point{255, 255}), 1);
    // Lands between 0 and 255, so the index is 1 again and the knot at 255 moves up to 2.
    EXPECT_EQ(spline->addKnot(Point{127.5, 127.5}), 1);
    // An x already in the list is refused whatever its y, and the stored 127.5 keeps its value.
    EXPECT_EQ(spline->addKnot(Point{127.5, 10}), -1);
    ASSERT_EQ(spline->getKnotCount(), 3);
    EXPECT_EQ(spline->getKnot(1), (Point{127.5, 127.5}));
    // An index outside the list reads as (0,0), which a caller can't tell from a real knot at the
    // origin such as knot 0 here.
    EXPECT_EQ(spline->getKnot(3), (Point{0, 0}));
    EXPECT_EQ(spline->getKnot(-1), (Point{0, 0}));

    // The order is kept although x falls from 3 to 1; setKnots doesn't sort.
    spline->setKnots({{3, 1}, {1, 2}});
    EXPECT_EQ(spline->getKnotsVector(), (std::vector<Point>{{3, 1}, {1, 2}}));

    // The knots read before an edit stay readable after it, though the edit replaced the list.
    const auto& before = spline->getKnotsVector();
    // The reference taken above must outlive this edit, so addKnot may not change the old vector
    // in place.
    spline->addKnot(Point{128, 100});
    EXPECT_EQ(before, (std::vector<Point>{{3, 1}, {1, 2}}));
    EXPECT_EQ(spline->getKnotCount(), 3);

    auto three = splineThrough<MLinearSpline>({{0, 0}, {1, 1}, {2, 2}});
    three->removeKnot(5);
    three->removeKnot(-1);
    EXPECT_EQ(three->getKnotCount(), 3);
    three->removeKnot(1);
    EXPECT_EQ(three->getKnotCount(), 2);
    // Two knots are the floor for removeKnot: index 0 is valid here, yet the count stays at 2.
    three->removeKnot(0);
    EXPECT_EQ(three->getKnotCount(), 2);
    // No knot 7 exists, so nothing is changed or appended.
    three->setKnot(7, 1, 1);
    EXPECT_EQ(three->getKnotsVector(), (std::vector<Point>{{0, 0}, {2, 2}}));
    three->setKnot(1, 5, 6);
    EXPECT_EQ(three->getKnot(1), (Point{5, 6}));
}

// Compares the kinds at chosen points between, on and outside the knots, then checks that the
// quadratic and the cubic pass through the knots they were given.
TEST(Spline, GivesTheReferenceValuesOfItsKind)
{
    struct Case
    {
        const char* what;
        // A factory rather than a finished spline, so each row builds its own when the loop
        // reaches it. The lambdas that capture by reference rely on wave and five living as long
        // as the table.
        std::function<std::shared_ptr<MSpline>()> make;
        double x;
        double y;
    };
    // Point symmetric about (1.5, 0.5), which is why the cubic must give 0.5 at 1.5. Extending the
    // end pieces gives -1 at x = -1 and 2 at x = 4.
    const std::vector<Point> wave{{0, 0}, {1, 1}, {2, 0}, {3, 1}};
    // The parabola through the last three knots is 4 - (x - 2) - (x - 2)(x - 3), so 3.5 gives 4 -
    // 1.5 - 0.75 = 1.75. Knot 2 belongs to both triples.
    const std::vector<Point> five{{0, 0}, {1, 1}, {2, 4}, {3, 3}, {4, 0}};
    const Case cases[] = {
        // Three knots on the diagonal: the parabola through them is the diagonal, also beyond the knots.
        {"cubic, 3 on the diagonal",
         [] {
             return splineThrough<MCubicSpline>({{0, 0}, {127.5, 127.5}, {255, 255}});
         },
         64, 64},
        {"cubic, 3 below the range",
         [] {
             return splineThrough<MCubicSpline>({{0, 0}, {127.5, 127.5}, {255, 255}});
         },
         -10, -10},
        {"cubic, 3 above the range",
         [] {
             return splineThrough<MCubicSpline>({{0, 0}, {127.5, 127.5}, {255, 255}});
         },
         300, 300},
        {"cubic, symmetric wave", [&] { return splineThrough<MCubicSpline>(wave); }, 1.5, 0.5},
        {"cubic, at a knot", [&] { return splineThrough<MCubicSpline>(wave); }, 2, 0},
        {"cubic, first piece", [&] { return splineThrough<MCubicSpline>(wave); }, 0.5,
         naturalCubic(wave, 0.5)},
        {"cubic, extended before", [&] { return splineThrough<MCubicSpline>(wave); }, -1,
         naturalCubic(wave, -1)},
        {"cubic, extended after", [&] { return splineThrough<MCubicSpline>(wave); }, 4,
         naturalCubic(wave, 4)},
        {"cubic, two knots",
         [] {
             // Two knots reduce the cubic to the straight line y = x + 10, which continues past
             // the last knot: 15 gives 25.
             return splineThrough<MCubicSpline>({{0, 10}, {10, 20}});
         },
         15, 25},
        // Parabolas through the knots 0, 1, 2 (there y = x * x) and 2, 3, 4.
        {"quadratic, first triple", [&] { return splineThrough<MQuadraticSpline>(five); }, 1.5, 2.25},
        {"quadratic, second triple", [&] { return splineThrough<MQuadraticSpline>(five); }, 3.5, 1.75},
        {"quadratic, two knots",
         [] {
             // With two knots the quadratic is a line as well: halfway between 0 and 4 it gives 2,
             // where y = x * x would give 1.
             return splineThrough<MQuadraticSpline>({{0, 0}, {2, 4}});
         },
         1, 2},
        {"linear, between",
         [] {
             return splineThrough<MLinearSpline>({{0, 0}, {10, 100}, {20, 0}});
         },
         5, 50},
        {"linear, third knot ignored",
         [] {
             // The linear spline uses its first two knots and holds their y values outside them:
             // 15 gives 100, neither the 50 on the way to the third knot nor an extrapolated 150.
             return splineThrough<MLinearSpline>({{0, 0}, {10, 100}, {20, 0}});
         },
         15, 100},
        {"linear, before",
         [] {
             // Held at the first knot's y; extending the line would give -50.
             return splineThrough<MLinearSpline>({{0, 0}, {10, 100}, {20, 0}});
         },
         -5, 0},
    };
    for (const auto& c : cases) {
        auto spline = c.make();
        bool answered = false;
        const double y = valueAt(*spline, c.x, &answered);
        EXPECT_TRUE(answered) << c.what;
        EXPECT_NEAR(y, c.y, 1e-9) << c.what;
    }
    auto quadratic = splineThrough<MQuadraticSpline>(five);
    // Includes x = 2, where the two parabolas meet, so whichever triple is picked there must yield
    // 4.
    for (const auto& knot : five)
        EXPECT_NEAR(valueAt(*quadratic, knot.x), knot.y, 1e-12) << knot.x;
    auto cubic = splineThrough<MCubicSpline>(wave);
    for (const auto& knot : wave)
        EXPECT_NEAR(valueAt(*cubic, knot.x), knot.y, 1e-12) << knot.x;
}

// Runs knot lists that can't define a curve, plus two that can, over the same x values. A refusal
// must come as false with the output unwritten, and an accepted value must be finite.
TEST(Spline, KnotsThatGiveNoValueAnswerFalseNeverNaN)
{
    struct Case
    {
        const char* what;
        std::function<std::shared_ptr<MSpline>()> make;
        bool answers;
    };
    const Case cases[] = {
        {"new spline", [] { return MCubicSpline::Create(); }, false},
        {"plain spline",
         [] {
             // The base class keeps knots but has no formula between them, so even two good knots
             // give no value.
             return splineThrough<MSpline>({{0, 0}, {1, 1}});
         },
         false},
        {"cubic, one knot",
         [] {
             return splineThrough<MCubicSpline>({{0, 0}});
         },
         false},
        {"linear, one knot",
         [] {
             return splineThrough<MLinearSpline>({{0, 0}});
         },
         false},
        {"cubic, 4 with equal x",
         [] {
             // addKnot would refuse the second knot at x = 1, so setKnots is needed to get equal x
             // values into the list.
             auto s = MCubicSpline::Create();
             s->setKnots({{0, 0}, {1, 1}, {1, 2}, {3, 3}});
             return s;
         },
         false},
        {"cubic, 3 with equal x",
         [] {
             auto s = MCubicSpline::Create();
             s->setKnots({{0, 0}, {1, 1}, {1, 2}});
             return s;
         },
         false},
        {"quadratic, even count",
         [] {
             // Triples share their end knots, so beyond two knots the count has to be odd: 3, 5
             // and so on. The fourth knot here has no triple to belong to.
             return splineThrough<MQuadraticSpline>({{0, 0}, {1, 1}, {2, 4}, {3, 9}});
         },
         false},
        {"cubic, a knot that is not a number",
         [] {
             auto s = MCubicSpline::Create();
             // A y that is not a number must lead to a refusal, not to a NaN handed to the caller.
             s->setKnots({{0, 0}, {1, std::nanf("")}, {2, 2}, {3, 3}});
             return s;
         },
         false},
        // Two knots of equal x: a step at that x, the first knot's y up to it.
        {"cubic, two equal x",
         [] {
             auto s = MCubicSpline::Create();
             s->setKnots({{5, 1}, {5, 9}});
             return s;
         },
         true},
        {"linear, two equal x",
         [] {
             auto s = MLinearSpline::Create();
             s->setKnots({{5, 1}, {5, 9}});
             return s;
         },
         true},
    };
    for (const auto& c : cases) {
        auto spline = c.make();
        // 1.0 is the repeated x of the cubic rows and 5.0 is the step of the last two, so both are
        // hit exactly.
        for (double x : {-1.0, 0.5, 1.0, 5.0, 7.0}) {
            bool answered = true;
            const double y = valueAt(*spline, x, &answered);
            EXPECT_EQ(answered, c.answers) << c.what << " at " << x;
            if (answered)
                EXPECT_TRUE(std::isfinite(y)) << c.what << " at " << x;
            else
                EXPECT_EQ(y, untouched) << c.what << " at " << x;
        }
    }
    auto step = MLinearSpline::Create();
    step->setKnots({{5, 1}, {5, 9}});
    // The step belongs to its left side: at 5 the first knot's y still holds, and just above it
    // the second knot's y takes over.
    EXPECT_EQ(valueAt(*step, 5), 1);
    EXPECT_EQ(valueAt(*step, 5.1), 9);

    auto unordered = MCubicSpline::Create();
    unordered->setKnots({{0, 0}, {1, 1}, {1, 2}, {3, 3}});
    // The error is readable although this spline was never evaluated.
    EXPECT_TRUE(unordered->messages().hasErrors());
    auto even = splineThrough<MQuadraticSpline>({{0, 0}, {1, 1}, {2, 4}, {3, 9}});
    EXPECT_TRUE(even->messages().hasErrors());
}

// Changes the knots by three routes that bypass the spline's own editing methods, then evaluates
// each time. An implementation that recomputed only in setKnot, addKnot or setKnots would fail
// here.
TEST(Spline, KnotsChangedBehindItsBackAreUsedAtTheNextEvaluation)
{
    auto spline = splineThrough<MCubicSpline>({{0, 0}, {127.5, 127.5}, {255, 255}});
    // Evaluating before the change matters: coefficients kept from these knots would give 127.5 at
    // 127.5 below, where the new list gives 255.
    EXPECT_NEAR(valueAt(*spline, 64), 64, 1e-9);

    // A file read fills the existing list in place.
    spline->getKnots()->setString("0,0;127.5,255;255,0");
    EXPECT_NEAR(valueAt(*spline, 127.5), 255, 1e-9);

    // A file read stores a list through the raw field setter, which tells no one.
    auto list = MPoint2DList::Create();
    list->setString("0,10;10,20");
    ASSERT_TRUE(MSpline::private_setKnots(spline.get(), list));
    // Halfway along the new line from (0,10) to (10,20).
    EXPECT_NEAR(valueAt(*spline, 5), 15, 1e-9);

    // Fewer knots than before: the evaluation never reads past what it computed.
    list->getVector().resize(1);
    bool answered = true;
    valueAt(*spline, 5, &answered);
    EXPECT_FALSE(answered);
}

// Covers what a spline keeps besides its values: the rectangle its knots span, the limits, and the
// default knots that it can be compared with and reset to.
TEST(Spline, KeepsBoundariesLimitsAndDefaultKnots)
{
    auto fresh = MCubicSpline::Create();
    EXPECT_EQ(fresh->getBoundaries(), (NCore::Rectangle{0, 0, 0, 0}));
    EXPECT_EQ(fresh->getLimitsValue(), (NCore::Rectangle{0, 0, 0, 0}));
    EXPECT_TRUE(fresh->getIsEnabledValue());
    EXPECT_FALSE(fresh->getUseLimitsValue());

    auto spline = splineThrough<MCubicSpline>({{0, 10}, {5, 7}, {9, 3}});
    // The rectangle holds the first knot and then the last knot, not a width and a height: the
    // height from 10 to 3 would be 7, but the fourth number is 3.
    EXPECT_EQ(spline->getBoundaries(), (NCore::Rectangle{0, 10, 9, 3}));
    // With one knot the second pair stays 0 instead of repeating the knot.
    EXPECT_EQ(splineThrough<MCubicSpline>({{4, 2}})->getBoundaries(), (NCore::Rectangle{4, 2, 0, 0}));
    // Setting limits also switches their use on; it was off in the fresh spline.
    spline->setLimit(0, 0, 255, 255);
    EXPECT_TRUE(spline->getUseLimitsValue());
    EXPECT_EQ(spline->getLimitsValue(), (NCore::Rectangle{0, 0, 255, 255}));
    // Limits are for editors: values are never clamped to them.
    EXPECT_LT(valueAt(*spline, -100), 0);

    // The default gets a deep copy, so the spline's own list and its default are separate objects
    // from the start.
    spline->setDefaultKnots(std::dynamic_pointer_cast<MPoint2DList>(spline->getKnots()->duplicate(true)));
    EXPECT_TRUE(spline->equalsDefault());
    // The comparison allows a small tolerance: a shift of 0.0005 in both coordinates still counts
    // as the default.
    spline->setKnot(1, 5.0005, 7.0005);
    EXPECT_TRUE(spline->equalsDefault());
    spline->addKnot(Point{20, 20});
    EXPECT_FALSE(spline->equalsDefault());
    EXPECT_TRUE(spline->resetToDefault());
    EXPECT_TRUE(spline->equalsDefault());
    // A reset has to copy the default list. If both shared one object, changing the knots in place
    // would change the default too.
    EXPECT_NE(spline->getKnots(), spline->getDefaultKnots());
    EXPECT_EQ(spline->getKnotCount(), 3);

    // Empties the list completely, although removeKnot left the linear spline in the first test
    // with two knots.
    spline->clearKnots();
    EXPECT_EQ(spline->getKnotCount(), 0);
    bool answered = true;
    valueAt(*spline, 1, &answered);
    EXPECT_FALSE(answered);
}

namespace {

// Calls back into the spline it observes whenever the spline tells of a change.
class CallingBack : public MCompound
{
    ZAVREK_CLASS(CallingBack, MCompound, ZAVREK_NO_FIELDS)

public:
    std::shared_ptr<MSpline> spline;
    int calls = 0;
    double seen = 0;

    // Reads and evaluates the spline from inside its own change notification. If the spline told
    // its observers while holding a lock that the same thread can't take again, these calls would
    // hang.
    bool handleChange(const MObject::Shared&, const MObject::Shared&, const std::string&,
                      const MObject::Shared&) override
    {
        ++calls;
        // The field may be left null; the handler then just counts.
        if (spline) {
            (void)spline->getKnot(0);
            (void)spline->getValue(1, seen);
        }
        return true;
    }
};

} // namespace

ZAVREK_DEFINE_CLASS(CallingBack, "MCompound", ZAVREK_NO_FIELDS)

TEST(Spline, AChangeHandlerMayCallBackOnTheSameThread)
{
    auto spline = splineThrough<MLinearSpline>({{0, 0}, {10, 100}});
    auto handler = CallingBack::Create();
    handler->spline = spline;
    // The parameter passes its curve's changes to its observers.
    auto parameter = MCurveParameter::Create("Tone", nullptr);
    parameter->setValue(spline);
    parameter->addObserver(handler);
    // Moves the end of the line to (10,50). The handler evaluates at 1 and must see 5; the old
    // knots would have given 10, so the change is in place before observers are told.
    spline->setKnot(1, 10, 50);
    EXPECT_GT(handler->calls, 0);
    EXPECT_EQ(handler->seen, 5);
    // Edits must still work and report their index while the handler calls back during them.
    EXPECT_EQ(spline->addKnot(Point{20, 0}), 2);
    spline->removeKnot(2);
    EXPECT_EQ(spline->getKnotCount(), 2);
}

// The transaction is opened on the vector that contains the spline, so edits to an item must be
// recorded with its container.
TEST(Spline, AnUndoneKnotEditGivesTheOldKnotsBack)
{
    MObjectFactory::Singleton()->defineTypes();
    auto manager = MTransactionManager::Singleton();
    auto model = MObjectVector::Create();
    auto spline = splineThrough<MLinearSpline>({{0, 0}, {10, 100}});
    model->addItem(spline);
    ASSERT_TRUE(manager->beginTransaction(model, 7));
    spline->setKnot(1, 10, 50);
    // The second edit in the same transaction; one rollback has to take back both.
    EXPECT_EQ(spline->addKnot(Point{20, 0}), 2);
    ASSERT_TRUE(manager->endTransaction(model, 7));
    // Evaluates the edited line, 0 to 50 over 10, so that the rollback below also has to replace
    // computed results and not just the knots.
    EXPECT_EQ(valueAt(*spline, 5), 25);

    ASSERT_TRUE(manager->rollbackTransaction(model));
    EXPECT_EQ(spline->getKnotsVector(), (std::vector<Point>{{0, 0}, {10, 100}}));
    EXPECT_EQ(valueAt(*spline, 5), 50);
    // After a rollback this applies the undone edits again: the third knot and the 25 at x = 5 are
    // back.
    ASSERT_TRUE(manager->commitTransaction(model));
    EXPECT_EQ(spline->getKnotCount(), 3);
    EXPECT_EQ(valueAt(*spline, 5), 25);
    (void)manager->clearTransactions(model.get());
}

TEST(Spline, CopiesShareTheKnotsUntilEitherIsEdited)
{
    auto spline = splineThrough<MCubicSpline>({{0, 0}, {1, 1}, {2, 0}, {3, 1}});
    spline->setNameValue("Red");
    // Takes over the name but not the knots, unlike duplicate below.
    auto copy = MCubicSpline::Create(*spline);
    // A copy made through Create starts with knots of its own.
    EXPECT_EQ(copy->getKnotCount(), 0);
    EXPECT_EQ(copy->getName(), spline->getName());

    auto duplicate = std::dynamic_pointer_cast<MCubicSpline>(spline->duplicate(true));
    ASSERT_TRUE(duplicate);
    EXPECT_NEAR(valueAt(*duplicate, 1.5), 0.5, 1e-9);
    // The fifth knot must reach the duplicate alone; the source still counts four.
    duplicate->addKnot(Point{4, 4});
    EXPECT_EQ(spline->getKnotCount(), 4);
}

// The base curve has a name, a colour and an enabled flag but refuses every evaluation tried here
// and spans an empty rectangle.
TEST(Curve, IsANamedColouredFunctionWithoutValuesOfItsOwn)
{
    auto curve = MCurve::Create();
    EXPECT_TRUE(curve->getIsEnabledValue());
    EXPECT_EQ(curve->getNameValue(), "");
    EXPECT_EQ(curve->getColorValue(), (NCore::RGBColor{0, 0, 0, 255}));
    bool answered = true;
    EXPECT_EQ(valueAt(*curve, 3, &answered), untouched);
    EXPECT_FALSE(answered);
    EXPECT_EQ(curve->getBoundaries(), (NCore::Rectangle{0, 0, 0, 0}));
    // Components are stored as given: 1.5 isn't rounded and 300 isn't cut to 255.
    curve->setColorValue(NCore::RGBColor{1.5, 2, 300, 4});
    EXPECT_EQ(curve->getColorValue(), (NCore::RGBColor{1.5, 2, 300, 4}));
    EXPECT_TRUE(MCurve::Class()->isTranslatable());
    EXPECT_EQ(MCubicSpline::Class()->getAncestor(), MSpline::Class());
    EXPECT_EQ(MSpline::Class()->getAncestor(), MCurve::Class());
}

// Shows which curve a parameter answers with when set, read for a context, given foreign data or
// reset.
TEST(Curve, AParameterHoldsItsCurveAndNoneForARun)
{
    auto c = MCubicSpline::Create();
    auto d = MLinearSpline::Create();
    auto parameter = MCurveParameter::Create("Tone", c);
    EXPECT_EQ(parameter->getValue(), c);
    parameter->setValue(d);
    EXPECT_EQ(parameter->getValue(), d);
    EXPECT_EQ(parameter->getMCurve(), d);

    auto context = contextWith(ProbeOperationData::Create());
    // Reading for a context gives null although d is set, and writing for a context leaves d in
    // place, so a curve can't vary from run to run.
    EXPECT_FALSE(parameter->getValue(context));
    parameter->setValue(c, context);
    EXPECT_EQ(parameter->getValue(), d);

    EXPECT_FALSE(MCurveParameter::Create()->getValue());
    // The foreign object is accepted, but it isn't a curve, so getValue falls back to the default
    // c.
    ASSERT_TRUE(parameter->setDataObject(MString::Create("not a curve")));
    EXPECT_EQ(parameter->getValue(), c);

    // A reset puts a deep copy of the default curve in place.
    EXPECT_TRUE(parameter->resetToDefault());
    EXPECT_NE(parameter->getValue(), c);
    EXPECT_TRUE(std::dynamic_pointer_cast<MCubicSpline>(parameter->getValue()));
}

// Builds a table over 0 to 255 and compares it with the curve at and between the samples, then
// tries the builds that must fail.
TEST(Curve, ATableSamplesTheCurveOnceAndInterpolates)
{
    auto spline = splineThrough<MCubicSpline>({{0, 0}, {64, 96}, {160, 120}, {255, 255}});
    spline->setNameValue("Tone");
    CurveTable table;
    ASSERT_TRUE(table.build(*spline, 0, 255));
    EXPECT_EQ(table.size(), CurveTable::DefaultSize);
    // Values such as 0.3 and 100.25 exercise interpolation, hence the wider tolerance of 0.01.
    for (double x : {0.0, 0.3, 17.0, 64.0, 100.25, 200.0, 254.9, 255.0})
        EXPECT_NEAR(table(x), valueAt(*spline, x), 0.01) << x;
    EXPECT_EQ(table.at(0), valueAt(*spline, 0));
    EXPECT_NEAR(table.at(CurveTable::DefaultSize - 1), 255, 1e-9);
    // Outside the range the end samples hold.
    EXPECT_EQ(table(-50), table.at(0));
    EXPECT_EQ(table(1000), table.at(CurveTable::DefaultSize - 1));

    CurveTable none;
    // A spline without knots has nothing to sample. The failed build leaves the table empty, and
    // an empty table reads as 0.
    EXPECT_FALSE(none.build(*MCubicSpline::Create(), 0, 255));
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(none(3), 0);
    // An empty range is refused, and so is a table of a single sample, which leaves no interval to
    // interpolate in.
    EXPECT_FALSE(none.build(*spline, 10, 10));
    EXPECT_FALSE(none.build(*spline, 0, 255, 1));
}
