// The vector shapes painted into frames by the task engine: where they draw, their outline fit, the
// geometry of stars and polygons, rotation, opacity, and the shape read from an SVG file.

#include "PaintTestSupport.h"

#include "ImagePaint/MNoPen.h"
#include "ImagePaint/MSolidBrush.h"
#include "ImagePaint/MSolidPen.h"
#include "ImagePaint/OImageEllipse.h"
#include "ImagePaint/OImagePolygon.h"
#include "ImagePaint/OImageRectangle.h"
#include "ImagePaint/OImageShapeFile.h"
#include "ImagePaint/OImageStar.h"
#include "ImagePaint/ShapePaths.h"
#include "Process/MOperationContext.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MBitField.h"
#include "Reflection/MBoolean.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>

using namespace NImage;
using namespace PaintTest;

namespace {

// Fills the shape with one colour and outlines it with a pen of that size in percent of the box width (0:
// no outline).
void style(const std::shared_ptr<OImageShape>& shape, const NCore::RGBColor& fill, double penPercent,
           const NCore::RGBColor& pen = NCore::RGBColor{0, 0, 0, 255})
{
    shape->getFill()->setCurrentIndex(1);
    std::dynamic_pointer_cast<MSolidBrush>(shape->getFill()->getValue(nullptr))->getColor()->setValue(fill);
    if (penPercent <= 0.0) {
        shape->getOutline()->setCurrentIndex(0);
        return;
    }
    shape->getOutline()->setCurrentIndex(1);
    const auto solid = std::dynamic_pointer_cast<MSolidPen>(shape->getOutline()->getValue(nullptr));
    solid->getPenSize()->setValue(penPercent);
    solid->getPenColor()->setValue(pen);
}

// Channels 0 to 2 of the frame's pixel.
std::vector<int> rgb(const MImage::Shared& frame, int x, int y)
{
    const auto& pixels = pixelsOf(frame);
    return {static_cast<int>(std::lround(pixels(x, y, 0, 0))),
            static_cast<int>(std::lround(pixels(x, y, 0, 1))),
            static_cast<int>(std::lround(pixels(x, y, 0, 2)))};
}

const std::vector<int> kWhite{255, 255, 255};
const std::vector<int> kRed{255, 0, 0};

MImage::Shared render(const NProcess::MOperation::Shared& object, int w, int h, float scale = 1.0f,
                      uint64_t pass = 0)
{
    const auto frame = makeImage(w, h, 4, 255.0f);
    const auto task = paintTask(object, frame, scale, pass);
    EXPECT_TRUE(task->execute());
    return frame;
}

} // namespace

TEST(ShapeTypes, AreNamedGroupedAndTheBaseIsAbstract)
{
    EXPECT_TRUE(OImageShape::Class()->getBitField()->isBitSet(NReflection::TYPE_ISABSTRACT));
    EXPECT_FALSE(OImageRectangle::Class()->getBitField()->isBitSet(NReflection::TYPE_ISABSTRACT));
    // The subclasses put their fields into the group of the base, never a group of their own.
    EXPECT_EQ(OImageStar::Class()->getFieldDef("ShapeGroup"),
              OImageShape::Class()->getFieldDef("ShapeGroup"));
    EXPECT_TRUE(OImageStar::Class()->getFieldDef("PointCnt"));
    EXPECT_FALSE(OImageShape::Class()->getFieldDef("AntiAlias")) << "neither shown nor saved";
    const auto rectangle = OImageRectangle::Create();
    EXPECT_TRUE(rectangle->getOutline()->getValue(nullptr)->getType()->is(MSolidPen::Class()));
    EXPECT_EQ(rectangle->getRoundness()->getValue(nullptr), 0.0);
    EXPECT_EQ(OImageStar::Create()->getPointCnt()->getValue(nullptr), 20);
    EXPECT_EQ(OImagePolygon::Create()->getPointCnt()->getValue(nullptr), 5);
}

TEST(ShapeObject, ARectangleFillsItsBoxAtItsPlaceAndTheFrameScale)
{
    struct Case
    {
        float scale;
        QRect inside;
    };
    // Position (50, 30), size (40, 20): the box from (30, 20) to (70, 40), at half scale (15, 10) to (35,
    // 20).
    const Case cases[] = {{1.0f, QRect(30, 20, 40, 20)}, {0.5f, QRect(15, 10, 20, 10)}};
    for (const auto& c : cases) {
        const auto rectangle = OImageRectangle::Create();
        place(rectangle, 50, 30, 40, 20);
        style(rectangle, NCore::RGBColor{255, 0, 0, 255}, 0.0);
        const auto frame = render(rectangle, 100, 60, c.scale);
        EXPECT_EQ(rgb(frame, c.inside.left(), c.inside.top()), kRed) << c.scale;
        EXPECT_EQ(rgb(frame, c.inside.right(), c.inside.bottom()), kRed) << c.scale;
        EXPECT_EQ(rgb(frame, c.inside.left() - 1, c.inside.top()), kWhite) << c.scale;
        EXPECT_EQ(rgb(frame, c.inside.right() + 1, c.inside.bottom()), kWhite) << c.scale;
        EXPECT_EQ(rgb(frame, c.inside.left(), c.inside.bottom() + 1), kWhite) << c.scale;
    }
}

TEST(ShapeObject, OutlinesOpacityAndRotation)
{
    // A pen of 10 % of a 40-pixel box is 4 wide: the rectangle is inset by 2 and its outline black.
    const auto outlined = OImageRectangle::Create();
    place(outlined, 30, 30, 40, 40);
    style(outlined, NCore::RGBColor{255, 0, 0, 255}, 10.0);
    auto frame = render(outlined, 60, 60);
    EXPECT_EQ(rgb(frame, 12, 30), (std::vector<int>{0, 0, 0})) << "outline";
    EXPECT_EQ(rgb(frame, 30, 30), kRed) << "fill";
    EXPECT_EQ(rgb(frame, 9, 30), kWhite) << "outside";

    const auto faint = OImageRectangle::Create();
    place(faint, 30, 30, 40, 40);
    style(faint, NCore::RGBColor{255, 0, 0, 255}, 0.0);
    faint->getOpacity()->setValue(0.5);
    frame = render(faint, 60, 60);
    EXPECT_NEAR(rgb(frame, 30, 30)[1], 128, 2);

    // A bar 40 by 10, turned by 90 degrees (and by -270, which is the same) stands upright.
    for (const double rotate : {90.0, -270.0, 90.7}) {
        const auto bar = OImageRectangle::Create();
        place(bar, 30, 30, 40, 10);
        style(bar, NCore::RGBColor{255, 0, 0, 255}, 0.0);
        bar->getRotate()->setValue(rotate);
        frame = render(bar, 60, 60);
        EXPECT_EQ(rgb(frame, 30, 14), kRed) << rotate;
        EXPECT_EQ(rgb(frame, 14, 30), kWhite) << rotate;
    }
}

TEST(ShapeObject, AnEllipseLeavesTheCornersOfItsBox)
{
    const auto ellipse = OImageEllipse::Create();
    place(ellipse, 30, 30, 40, 40);
    style(ellipse, NCore::RGBColor{255, 0, 0, 255}, 0.0);
    const auto frame = render(ellipse, 60, 60);
    EXPECT_EQ(rgb(frame, 30, 30), kRed);
    EXPECT_EQ(rgb(frame, 30, 11), kRed);
    EXPECT_EQ(rgb(frame, 12, 12), kWhite);
    EXPECT_EQ(rgb(frame, 48, 48), kWhite);
    // The ellipse shows no shape group.
    const auto hidden = NReflection::MBoolean::Cast(
        OImageEllipse::Class()->getFieldProperty("ShapeGroup", NReflection::Attribute::UIHidden));
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->getValue());
}

TEST(ShapeObject, AShapeDrawsInTheNormalPassOnlyUnlessItIsAnOverlay)
{
    struct Case
    {
        bool overlay;
        uint64_t pass;
        bool drawn;
    };
    for (const Case& c :
         {Case{false, 0, true}, Case{false, 1, false}, Case{true, 0, false}, Case{true, 1, true}}) {
        const auto polygon = OImagePolygon::Create();
        place(polygon, 20, 20, 30, 30);
        style(polygon, NCore::RGBColor{255, 0, 0, 255}, 0.0);
        polygon->getOverlay()->setValue(c.overlay);
        const auto frame = render(polygon, 40, 40, 1.0f, c.pass);
        EXPECT_EQ(rgb(frame, 20, 22) == kRed, c.drawn) << c.overlay << " pass " << c.pass;
    }
}

TEST(ShapePaths, StarsAndPolygonsFillTheirBox)
{
    const QSizeF box(200, 100);
    const QRectF expected(0, 0, 200, 100);
    for (const int points : {3, 4, 5, 6, 8, 12, 16, 100}) {
        const QRectF polygon = makePolygonPath(box, points).boundingRect();
        EXPECT_NEAR(polygon.left(), 0, 1e-3) << points;
        EXPECT_NEAR(polygon.top(), 0, 1e-3) << points;
        EXPECT_NEAR(polygon.width(), 200, 1e-2) << points;
        EXPECT_NEAR(polygon.height(), 100, 1e-2) << points;
    }
    const QRectF star = makeStarPath(box, 20, 80).boundingRect();
    EXPECT_NEAR(star.width(), expected.width(), 1e-2);
    EXPECT_NEAR(star.height(), expected.height(), 1e-2);
    EXPECT_EQ(makeStarPath(box, 20, 80).elementCount(), 41) << "40 corners and the closing point";

    // The first corner of the regular polygon by its count, in degrees.
    struct Corner
    {
        int points;
        double degrees;
    };
    for (const Corner& c :
         {Corner{5, 270}, Corner{6, 0}, Corner{8, 202.5}, Corner{12, 225}, Corner{16, 191.25}}) {
        const QPointF first = makeRegularPolygon(c.points, 2.0).first();
        double degrees = std::atan2(first.y(), first.x()) * 180.0 / 3.14159265358979323846;
        if (degrees < 0)
            degrees += 360.0;
        EXPECT_NEAR(degrees, c.degrees, 1e-6) << c.points;
    }
    const QPolygonF triangle = makeRegularPolygon(3, 2.0);
    EXPECT_EQ(triangle, QPolygonF({QPointF(-1, 1), QPointF(1, 1), QPointF(0, -1)}));

    // A box without width or height has nothing to stretch to: no division by zero.
    for (const QSizeF& empty : {QSizeF(0, 0), QSizeF(0, 50), QSizeF(50, 0)}) {
        const QRectF bounds = makeStarPath(empty, 5, 50).boundingRect();
        EXPECT_TRUE(std::isfinite(bounds.width()) && std::isfinite(bounds.height()));
    }
    QPainterPath line;
    line.moveTo(0, 0);
    line.lineTo(10, 0);
    OImageShape::fitPathToSize(line, QSizeF(50, 50));
    EXPECT_TRUE(std::isfinite(line.boundingRect().width()));
}

TEST(ShapeObject, ZeroSizedShapesDrawNothingAndSucceed)
{
    for (const auto& shape :
         std::vector<std::shared_ptr<OImageShape>>{OImageRectangle::Create(), OImageEllipse::Create(),
                                                   OImageStar::Create(), OImagePolygon::Create()}) {
        place(shape, 20, 20, 0, 0);
        style(shape, NCore::RGBColor{255, 0, 0, 255}, 5.0);
        const auto frame = render(shape, 40, 40);
        EXPECT_EQ(rgb(frame, 20, 20), kWhite) << shape->getType()->getNameValue();
    }
}

TEST(ShapeObject, AStarHasItsTipsOnTheBoxAndItsCentreFilled)
{
    const auto star = OImageStar::Create();
    place(star, 50, 50, 80, 80);
    style(star, NCore::RGBColor{255, 0, 0, 255}, 0.0);
    star->getPointCnt()->setValue(4);
    star->getRadius()->setValue(20.0);
    const auto frame = render(star, 100, 100);
    EXPECT_EQ(rgb(frame, 50, 50), kRed) << "centre";
    // Tips at 45 degrees and their multiples: the diagonal near the corner is filled, the middle of an
    // edge is not.
    EXPECT_EQ(rgb(frame, 16, 16), kRed);
    EXPECT_EQ(rgb(frame, 50, 12), kWhite);
}

TEST(ShapeFile, ReadsTheFileShapeNamesItselfAndKeepsASizeTheUserSet)
{
    const std::string wide = scratchPath("wide.svg");
    ASSERT_TRUE(
        writeText(wide, "<svg xmlns='http://www.w3.org/2000/svg'><path d='M0 0 H 200 V 100 H 0 Z'/></svg>"));
    const std::string missing = scratchPath("missing-heart.svg");

    // A new object has no shape and draws nothing.
    const auto shape = OImageShapeFile::Create();
    place(shape, 50, 50, 80, 80);
    style(shape, NCore::RGBColor{255, 0, 0, 255}, 0.0);
    EXPECT_EQ(rgb(render(shape, 100, 100), 50, 50), kWhite);
    EXPECT_TRUE(shape->getShapePath().isEmpty());

    // Preparing a task reads the file but writes nothing of the object: the worker keeps name and size.
    shape->getShapeFile()->setValue(wide);
    auto frame = render(shape, 100, 100);
    EXPECT_EQ(rgb(frame, 11, 11), kRed) << "the shape is stretched to the 80 x 80 box the user set";
    EXPECT_EQ(rgb(frame, 88, 88), kRed);
    EXPECT_NE(shape->getNameValue(), "wide");
    EXPECT_EQ(shape->getSize()->getAbsoluteValue().y, 80.0);

    // A file chosen in the editor names the object; a box at its default size takes the file's proportions.
    const auto chosen = OImageShapeFile::Create();
    chosen->getSize()->setUsePercentileValue(false);
    const auto context = NProcess::MOperationContext::Create(chosen, nullptr, nullptr, nullptr);
    const double width = chosen->getSize()->getAbsoluteValue(context).x;
    ASSERT_TRUE(chosen->getSize()->hasDefaultValue(context));
    chosen->getShapeFile()->setValue(wide, context);
    EXPECT_TRUE(chosen->parameterChanged(chosen->getShapeFile(), context));
    EXPECT_EQ(chosen->getNameValue(), "wide");
    EXPECT_NEAR(chosen->getSize()->getAbsoluteValue(context).y, width / 2, 1e-3);
    EXPECT_TRUE(chosen->getSize()->hasDefaultValue(context)) << "the new size is the default";

    // Once the user set the size, another file keeps it; a missing file gives no shape but its name.
    chosen->getSize()->setAbsoluteValue(NCore::Point2D{30, 30}, context);
    chosen->getShapeFile()->setValue(missing, context);
    EXPECT_TRUE(chosen->parameterChanged(chosen->getShapeFile(), context));
    EXPECT_EQ(chosen->getNameValue(), "missing-heart");
    EXPECT_EQ(chosen->getSize()->getAbsoluteValue(context).y, 30.0);
    EXPECT_TRUE(chosen->getShapePath().isEmpty());
}

TEST(ShapeFile, AFileTooDetailedToDrawIsRefusedAndEveryFrameSaysWhy)
{
    // A zigzag of 12000 lines across the whole shape, which Qt would take seconds to fill at every frame,
    // and an element that runs out of the range of numbers beside a square that is drawn.
    const std::string detailed = scratchPath("detailed.svg");
    ASSERT_TRUE(writeText(detailed, "<svg><path d='" + zigzagPathData(12000) + "'/></svg>"));
    const std::string overflow = scratchPath("overflow.svg");
    ASSERT_TRUE(writeText(overflow, "<svg><path d='M 3e38 0 l 3e38 0 a 5 5 0 0 1 1 1'/>"
                                    "<path d='M0 0 H10 V10 H0 Z'/></svg>"));
    struct Case
    {
        std::string file;
        std::vector<std::string> warnings;
        std::vector<int> centre;
    };
    const Case cases[] = {
        {detailed,
         {"\"" + detailed +
          "\": SVG handling error : \"the path holds more than 10000 points, too many to draw\""},
         kWhite},
        {overflow,
         {"\"" + overflow + "\": SVG handling error : \"a coordinate is out of the range of numbers\""},
         kRed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const auto shape = OImageShapeFile::Create();
        place(shape, 50, 50, 80, 80);
        style(shape, NCore::RGBColor{255, 0, 0, 255}, 0.0);
        shape->getShapeFile()->setValue(c.file);
        // The file is read once, by the first frame; each frame's task hears of it.
        for (int frame = 0; frame < 2; ++frame) {
            const auto image = makeImage(100, 100, 4, 255.0f);
            const auto task = paintTask(shape, image, 1.0f, 0);
            EXPECT_TRUE(task->execute());
            EXPECT_EQ(rgb(image, 50, 50), c.centre);
            EXPECT_EQ(task->getWarningsValue(), c.warnings);
        }
    }
}

TEST(ShapeFile, WorkersPaintOneShapeFileAtOnceAlike)
{
    const std::string file = scratchPath("triangle.svg");
    ASSERT_TRUE(writeText(file, "<svg><path d='M0 100 L50 0 L100 100 Z'/></svg>"));
    const auto shape = OImageShapeFile::Create();
    place(shape, 50, 50, 80, 80);
    style(shape, NCore::RGBColor{255, 0, 0, 255}, 5.0);
    shape->getShapeFile()->setValue(file);
    std::vector<MImage::Shared> frames(4);
    std::vector<std::thread> workers;
    for (auto& frame : frames)
        workers.emplace_back([&shape, &frame] { frame = render(shape, 100, 100); });
    for (auto& worker : workers)
        worker.join();
    for (const auto& frame : frames) {
        EXPECT_EQ(rgb(frame, 50, 60), kRed);
        EXPECT_EQ(pixelsOf(frame), pixelsOf(frames[0]));
    }
}
