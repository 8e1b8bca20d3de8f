#include "ThreadOverlap.h"
#include "ThreadTestHelpers.h"

#include "Process/CurveTable.h"
#include "Process/MCubicSpline.h"
#include "Process/MPositionParameter.h"

#include <cmath>

using namespace ThreadTests;

// The curve editor edits the knots of a tone curve while a render evaluates it sample by sample and
// samples it into tables: every evaluation sees whole knot lists, never half an edit.
TEST(CurveSharing, WorkersEvaluateACurveTheEditorChanges)
{
    auto spline = MCubicSpline::Create();
    spline->addKnot(NCore::Point2D{0, 0});
    spline->addKnot(NCore::Point2D{128, 128});
    spline->addKnot(NCore::Point2D{255, 255});
    std::atomic<long> samples{0};
    std::atomic<long> bad{0};
    std::vector<CurveTable> tables(2);
    (void)ThreadOverlap::readWhileWriting(
        tables.size(),
        [&](std::size_t w) {
            double y = 0;
            if (spline->getValue((samples % 256) * 1.0, y) && !std::isfinite(y))
                ++bad;
            if (w == 1 && tables[w].build(*spline, 0, 255, 256) && !std::isfinite(tables[w](100)))
                ++bad;
            ++samples;
        },
        [&] {
            for (int i = 0; i < 300; ++i) {
                const int index = spline->addKnot(NCore::Point2D{1.0 + i % 250, double(i % 200)});
                if (index >= 0)
                    spline->setKnot(index, 1.0 + i % 250, double((i * 7) % 255));
                if (spline->getKnotCount() > 8)
                    spline->removeKnot(1);
                if (i % 50 == 0)
                    spline->setKnots({{0, 0}, {255, 255}});
            }
        });
    EXPECT_EQ(bad, 0);
}

// The operation keeps the boundaries of a position in step with the picture while a render reads it.
TEST(CurveSharing, WorkersReadAPositionWhoseBoundariesChange)
{
    auto position = MPositionParameter::Create("Centre", NCore::Point2D{50, 50});
    position->updateBoundaries({0, 0, 1000, 1000}, {0, 0, 100, 100});
    position->setIsPercentileValue(false);
    (void)ThreadOverlap::readWhileWriting(
        1,
        [&](std::size_t) {
            const auto value = position->getValue();
            EXPECT_TRUE(std::isfinite(value.x) && std::isfinite(value.y));
        },
        [&] {
            for (int i = 1; i <= 500; ++i)
                position->updateBoundaries({0, 0, 1000.0 + i * 10, 1000.0 + i * 10}, {0, 0, 100, 100});
        });
    EXPECT_EQ(position->getBoundariesValue().width, 6000);
}
