/*
 * Checks how a position and a size parameter convert between absolute coordinates and a percentile
 * scale. The typed tests run once for each kind, and PointKind supplies what differs, so the
 * bodies stay shared. A parameter keeps its value in one storage unit, percentile when created
 * with a name and a default, absolute when created bare, and converts to the other through two
 * boundary rectangles. Tests that expect a real conversion therefore set both rectangles first,
 * because without extents the result is (0, 0).
 */
#include "ParameterProbes.h"

#include <gtest/gtest.h>

#include <limits>

using namespace ParameterProbes;
using namespace NReflection;

namespace {

using Point = NCore::Point2D;
using Rect = NCore::Rectangle;

// The two axes scale differently on purpose: 8000 / 1000 gives 8 units per percentile step in x,
// 6000 / 1000 gives 6 in y. A percentile point (50, 50) becomes (400, 300), so mixed-up axes show
// in the result.
const Rect pictureBounds{0, 0, 8000, 6000};
const Rect percentBounds{0, 0, 1000, 1000};

// The point kinds share everything but their names, their ratio flag and the accessors of a run's data.
template <class P> struct PointKind;
// The primary template has no body, so a type added to PointKinds without its own specialisation
// stops the build.
template <> struct PointKind<MPositionParameter>
{
    static bool useRatio() { return false; }
    static int32_t first(const MPositionParameter& p) { return p.getX(); }
    static int32_t second(const MPositionParameter& p) { return p.getY(); }
    // Returned by reference, so a test can write into the run's data as well as look into it.
    static auto& slot(ProbeOperationData& data) { return data.PositionValues; }
    static auto& otherSlot(ProbeOperationData& data) { return data.SizeValues; }
};
template <> struct PointKind<MSizeParameter>
{
    static bool useRatio() { return true; }
    static int32_t first(const MSizeParameter& p) { return p.getWidth(); }
    static int32_t second(const MSizeParameter& p) { return p.getHeight(); }
    static auto& slot(ProbeOperationData& data) { return data.SizeValues; }
    static auto& otherSlot(ProbeOperationData& data) { return data.PositionValues; }
};

template <class P> class PointParameter : public ::testing::Test
{
};
using PointKinds = ::testing::Types<MPositionParameter, MSizeParameter>;
// Has to come before the first TYPED_TEST of this suite, which takes its list of types from here.
TYPED_TEST_SUITE(PointParameter, PointKinds);

} // namespace

TYPED_TEST(PointParameter, StartsPercentileAndConvertsOnceItHasBoundaries)
{
    auto parameter = TypeParam::Create("Centre", Point{50, 50});
    EXPECT_TRUE(parameter->getUsePercentileValue());
    EXPECT_TRUE(parameter->getIsPercentileValue());
    EXPECT_EQ(parameter->getUseRatioValue(), PointKind<TypeParam>::useRatio());
    EXPECT_FALSE(parameter->getIsRatioValue());
    EXPECT_EQ(parameter->getValue(), (Point{50, 50}));
    // No extents yet: every conversion gives (0, 0).
    EXPECT_EQ(parameter->getAbsoluteValue(), (Point{0, 0}));
    EXPECT_EQ(parameter->getMinimum(), (Point{0, 0}));
    EXPECT_EQ(parameter->getMaximum(), (Point{0, 0}));

    EXPECT_TRUE(parameter->updateBoundaries(pictureBounds, percentBounds));
    EXPECT_EQ(parameter->getAbsoluteValue(), (Point{400, 300}));
    EXPECT_EQ(PointKind<TypeParam>::first(*parameter), 50);
    // Changes the unit of presentation, not the value: the stored (50, 50) now reads as (400,
    // 300).
    parameter->setIsPercentileValue(false);
    EXPECT_EQ(parameter->getValue(), (Point{400, 300}));
    EXPECT_EQ(parameter->getMaximum(), (Point{8000, 6000}));
    EXPECT_EQ(PointKind<TypeParam>::first(*parameter), 400);
    EXPECT_EQ(PointKind<TypeParam>::second(*parameter), 300);
    parameter->setValue(Point{200, 150});
    // The inner point shows the storage unit: 200 / 8000 * 1000 and 150 / 6000 * 1000 both give
    // 25.
    EXPECT_EQ(parameter->getMPoint2D()->getValue(), (Point{25, 25}));
    EXPECT_FALSE(parameter->hasDefaultValue());
    // 400.0001 is stored as 50.0000125, close enough to the default of 50 to count as equal.
    parameter->setValue(Point{400.0001, 300});
    EXPECT_TRUE(parameter->hasDefaultValue());
}

TYPED_TEST(PointParameter, AbsoluteStorageConvertsThePercentileView)
{
    auto parameter = TypeParam::Create();
    EXPECT_FALSE(parameter->getUsePercentileValue());
    parameter->setBoundariesValue(pictureBounds);
    parameter->setPercentileBoundariesValue(percentBounds);
    parameter->setValue(Point{400, 300});
    EXPECT_EQ(parameter->getPercentileValue(), (Point{50, 50}));
    parameter->setPercentileValue(Point{100, 100});
    // The inner point is absolute here, so the percentile 100 is converted on the way in: 100 /
    // 1000 * 8000 = 800 and 100 / 1000 * 6000 = 600.
    EXPECT_EQ(parameter->getMPoint2D()->getValue(), (Point{800, 600}));
    parameter->setIsPercentileValue(true);
    EXPECT_EQ(parameter->getValue(), (Point{100, 100}));
}

TYPED_TEST(PointParameter, BoundariesChangeOnlyBeyondTheTolerance)
{
    auto parameter = TypeParam::Create("Centre", Point{50, 50});
    ASSERT_TRUE(parameter->updateBoundaries(pictureBounds, percentBounds));
    auto defaultObject = parameter->getDefault();

    struct Case
    {
        Rect bounds;
        bool changes;
    };
    // A width 5 larger than 8000 differs by 0.000625 of it and passes as the same; 10 larger is
    // 0.00125 and counts as a change. The changing case must stay last: it replaces the default
    // object, and an unchanged case after it would fail the comparison with defaultObject.
    const Case cases[] = {
        {{0.0005, 0, 8000.0005, 6000}, false},
        // The tolerance is relative as well.
        {{0, 0, 8005, 6000}, false},
        {{0, 0, 8010, 6000}, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(parameter->updateBoundaries(c.bounds, percentBounds), c.changes) << c.bounds.width;
        EXPECT_EQ(parameter->getDefault() != defaultObject, c.changes);
    }
    EXPECT_EQ(parameter->getBoundariesValue().width, 8010);
    // The default is a new object by now, but its stored percentile value was carried over.
    EXPECT_EQ(parameter->getDefaultValue(), (Point{50, 50}));

    // Both switches end on, whatever they were before.
    parameter->setIsTransactionable(false);
    parameter->setNotifyAll(false);
    // Going back from 8010 to 8000 is again beyond the tolerance, so this call takes the path that
    // changes something.
    EXPECT_TRUE(parameter->updateBoundaries(pictureBounds, percentBounds));
    EXPECT_TRUE(parameter->isTransactionable());
    EXPECT_TRUE(parameter->notifyOwner());

    // A changed rectangle gives a parameter without default a default of (0, 0).
    auto bare = TypeParam::Create();
    EXPECT_TRUE(bare->updateBoundaries(pictureBounds, percentBounds));
    ASSERT_TRUE(bare->getDefault());
    EXPECT_EQ(bare->getDefaultValue(), (Point{0, 0}));
}

TYPED_TEST(PointParameter, ARunsDataHoldsTheStoredUnitOfItsOwnKind)
{
    auto parameter = TypeParam::Create("Centre", Point{50, 50});
    parameter->updateBoundaries(pictureBounds, percentBounds);
    parameter->setIsPercentileValue(false);
    auto data = ProbeOperationData::Create();
    auto context = contextWith(data);
    // A decoy under the same key in the other kind's map. A parameter that looked in the wrong map
    // would answer (999, 999) below.
    PointKind<TypeParam>::otherSlot(*data)[parameter.get()] = Point{999, 999};

    parameter->setValue(Point{800, 600}, context);
    // The value went into the run's data, so the parameter itself still counts as unset and, asked
    // without the context, answers its default.
    EXPECT_FALSE(parameter->valueIsSet());
    // Stored in the storage unit, converted back by the parameter's own boundaries.
    EXPECT_EQ(PointKind<TypeParam>::slot(*data).at(parameter.get()), (Point{100, 100}));
    EXPECT_EQ(parameter->getValue(context), (Point{800, 600}));
    EXPECT_EQ(parameter->getValue(), (Point{400, 300}));
}

TYPED_TEST(PointParameter, WithoutExtentsTheDefaultTestComparesTheStoredValues)
{
    auto parameter = TypeParam::Create("Centre", Point{50, 50});
    EXPECT_TRUE(parameter->hasDefaultValue());
    parameter->setValue(Point{70, 10});
    // Both sides would convert to (0, 0); the stored values differ.
    EXPECT_FALSE(parameter->hasDefaultValue());
    // Off by 0.00001, which the comparison of stored values also tolerates.
    parameter->setValue(Point{50.00001, 50});
    EXPECT_TRUE(parameter->hasDefaultValue());
}

TYPED_TEST(PointParameter, DefaultsInAFixedUnitChangeSilently)
{
    auto parameter = TypeParam::Create("Centre", Point{50, 50});
    parameter->updateBoundaries(pictureBounds, percentBounds);
    EXPECT_EQ(parameter->getAbsoluteDefaultValue(), (Point{400, 300}));
    EXPECT_EQ(parameter->getPercentileDefaultValue(), (Point{50, 50}));
    parameter->setAbsoluteDefaultValue(Point{800, 600});
    // Converted to the storage unit on the way in: 800 / 8000 * 1000 = 100 and 600 / 6000 * 1000 =
    // 100.
    EXPECT_EQ(parameter->getDefaultValue(), (Point{100, 100}));
    parameter->setPercentileDefaultValue(Point{10, 20});
    EXPECT_EQ(parameter->getDefaultValue(), (Point{10, 20}));

    auto bare = TypeParam::Create();
    bare->setAbsoluteDefaultValue(Point{1, 2});
    // The setter changes an existing default but does not make one.
    EXPECT_FALSE(bare->getDefault());
}

TYPED_TEST(PointParameter, LimitsStepsAndDecimalsFollowThePresentationUnit)
{
    auto parameter = TypeParam::Create("Centre", Point{50, 50});
    // Origins other than zero tell the two rectangles apart in getMinimum. They also show that the
    // maximum is the plain width and height: 8000, not -10 + 8000 = 7990.
    parameter->updateBoundaries(Rect{-10, -20, 8000, 6000}, Rect{1, 2, 1000, 1000});
    parameter->setAbsoluteIncrementValue(0.5);
    parameter->setPercentileIncrementValue(0.05);
    EXPECT_EQ(parameter->getMinimum(), (Point{1, 2}));
    EXPECT_EQ(parameter->getIncrement(), 0.05);
    // The decimals follow the step of the current unit, two for 0.05 and one for 0.5, until
    // setDecimalsValue fixes a number.
    EXPECT_EQ(parameter->getDecimalsValue(), 2);
    parameter->setIsPercentileValue(false);
    EXPECT_EQ(parameter->getMinimum(), (Point{-10, -20}));
    EXPECT_EQ(parameter->getAbsoluteMax(), (Point{8000, 6000}));
    EXPECT_EQ(parameter->getPercentileMax(), (Point{1000, 1000}));
    EXPECT_EQ(parameter->getIncrement(), 0.5);
    EXPECT_EQ(parameter->getDecimalsValue(), 1);
    parameter->setDecimalsValue(4);
    EXPECT_EQ(parameter->getDecimalsValue(), 4);
}

TYPED_TEST(PointParameter, CoordinatesTruncateTowardZero)
{
    auto parameter = TypeParam::Create();
    struct Case
    {
        double value;
        int32_t truncated;
    };
    // Rounding down would turn -2.7 into -3, so that row tells truncation from flooring. 1e12 does
    // not fit an int32_t and must stop at the largest value, since a plain cast of it is undefined
    // in C++.
    const Case cases[] = {{-2.7, -2}, {2.7, 2}, {1e12, std::numeric_limits<int32_t>::max()}};
    for (const auto& c : cases) {
        parameter->setValue(Point{c.value, c.value});
        EXPECT_EQ(PointKind<TypeParam>::first(*parameter), c.truncated);
        EXPECT_EQ(PointKind<TypeParam>::second(*parameter), c.truncated);
    }
}
