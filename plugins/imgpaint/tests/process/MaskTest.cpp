// The masks cut their image's alpha to a shape: over the whole image on their own, over the object's box
// inside an object; checked by the alpha the pixels keep.

#include "PaintStandIns.h"
#include "PaintTestSupport.h"

#include "Core/BandSchedule.h"
#include "ImagePaint/MImageMask.h"
#include "ImagePaint/OImageEllipseMask.h"
#include "ImagePaint/OImagePolygonMask.h"
#include "ImagePaint/OImageRectMask.h"
#include "ImagePaint/OImageShapeFileMask.h"
#include "ImagePaint/OImageStarMask.h"
#include "Process/ApplicationServices.h"
#include "Reflection/AttributeKeys.h"
#include "Reflection/MBoolean.h"
#include "Reflection/MField.h"
#include "Reflection/MString.h"
#include "Runtime/MPreferenceManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>

using namespace NImage;
using namespace PaintTest;

namespace {

// Channel 3 is the alpha plane and is read without a check of the channel count, so a picture made
// with three channels must have gained its fourth before this is called. The value is the raw
// float on the scale 0 to 255, not rounded to a byte, so comparisons with 0 and 255 are exact.
float alphaAt(const MImage::Shared& image, int x, int y)
{
    return pixelsOf(image)(x, y, 0, 3);
}

// Runs the mask on an opaque white picture of that size and returns the picture.
MImage::Shared masked(const std::shared_ptr<MImageMask>& mask, int width, int height, float scale = 1.0f)
{
    // Full alpha at the start makes the alpha left afterwards the coverage itself: a half covered
    // pixel ends near 127, an untouched one at 255.
    auto image = makeImage(width, height, 4, 255.0f);
    // The mask cuts the picture in place, through the pointer the task shares, so the same image
    // is returned. A failed run is recorded here but does not stop the caller.
    EXPECT_TRUE(mask->execute(paintTask(mask, image, scale)));
    return image;
}

// Every alpha is a number from 0 to 255; the count of those above the threshold.
int coveredPixels(const MImage::Shared& image, float threshold = 127.0f)
{
    // With the default threshold a pixel counts when about half of it or more is covered, so
    // antialiased edges add nothing by a mere trace. Callers that must prove a mask keeps nothing
    // pass 0, where the faintest trace counts.
    int covered = 0;
    const auto& pixels = pixelsOf(image);
    for (int y = 0; y < pixels.height(); ++y)
        for (int x = 0; x < pixels.width(); ++x) {
            const float alpha = pixels(x, y, 0, 3);
            // NaN compares false with everything and would merely go uncounted below, so it is
            // caught here, for instance after a division by a mask whose largest alpha is 0.
            EXPECT_TRUE(std::isfinite(alpha) && alpha >= 0.0f && alpha <= 255.0f) << x << "," << y;
            if (alpha > threshold)
                ++covered;
        }
    return covered;
}

// The point is the centre of the box, not its corner: 40 x 20 at (50, 50) runs from 30 to 69
// across and from 40 to 59 down. The caller has to keep the returned pointer for as long as a mask
// placed in the box is to run.
std::shared_ptr<OTestPaintBox> boxAt(double x, double y, double w, double h, double rotate = 0.0)
{
    auto box = OTestPaintBox::Create();
    box->place(x, y, w, h);
    box->getRotate()->setValue(rotate);
    return box;
}

} // namespace

// Pins the defaults that the geometry of the other tests builds on, above all Scale 90, and the
// order of the fields in the class definition.
TEST(ImageMask, NewMasksApplyToTheirLayerAndHideTheSwitch)
{
    const auto mask = OImageStarMask::Create();
    EXPECT_TRUE(mask->getApplyToObjectLayer()->getValue());
    EXPECT_FALSE(mask->getApplyToObjectLayer()->getIsEnabledValue());
    EXPECT_DOUBLE_EQ(mask->getScale()->getValue(), 90.0);
    EXPECT_DOUBLE_EQ(mask->getSmoothness()->getValue(), 0.0);
    EXPECT_EQ(mask->getPointCnt()->getValue(), 20);
    EXPECT_DOUBLE_EQ(mask->getRadius()->getValue(), 80.0);
    // The attribute belongs to the field definition of the class, not to the instance, so it is
    // looked up by name on the class. The result is checked for null before it is read.
    const auto hidden = NReflection::MBoolean::Cast(
        OImageStarMask::Class()->getFieldProperty("ApplyToObjectLayer", NReflection::Attribute::UIHidden));
    ASSERT_TRUE(hidden);
    EXPECT_TRUE(hidden->getValue());
    EXPECT_TRUE(MImageMask::Class()->isAbstract());
    EXPECT_FALSE(OImageStarMask::Class()->isAbstract());
    // Own fields first, then the three of every mask.
    const auto type = OImageStarMask::Class();
    const uint64_t count = type->getFieldDefCount();
    // The count is unsigned: with fewer than five fields, count - 5 would wrap round and the loop
    // below would start at a huge index.
    ASSERT_GE(count, 5u);
    std::vector<std::string> tail;
    for (uint64_t i = count - 5; i < count; ++i)
        tail.push_back(type->getFieldDef(i)->getNameValue());
    EXPECT_EQ(tail,
              (std::vector<std::string>{"PointCnt", "Radius", "Scale", "Smoothness", "ApplyToObjectLayer"}));
}

// Scale only insets a shape inside an object. At 10 it would leave a small ellipse here if it were
// applied, and the pixels at the edges would be transparent.
TEST(ImageMask, OnItsOwnTheShapeFillsTheWholeImageWhateverTheScale)
{
    const auto mask = OImageEllipseMask::Create();
    mask->getScale()->setValue(10.0);
    const auto image = masked(mask, 40, 20);
    EXPECT_EQ(alphaAt(image, 20, 10), 255.0f);
    // The curve touches the side at one point and bends away within the pixel, so the coverage
    // there is a little under full. That is why the two edge checks ask for more than 200 and not
    // for 255.
    EXPECT_GT(alphaAt(image, 20, 0), 200.0f) << "touches the top edge";
    EXPECT_GT(alphaAt(image, 0, 10), 200.0f) << "touches the left edge";
    const std::pair<int, int> corners[] = {{0, 0}, {39, 0}, {0, 19}, {39, 19}};
    for (const auto& corner : corners)
        EXPECT_EQ(alphaAt(image, corner.first, corner.second), 0.0f);
    // Colour is not touched.
    EXPECT_EQ(pixelsOf(image)(0, 0, 0, 0), 255.0f);
}

// The numbers are chosen so that the shape's edges fall between pixels: each pixel is wholly in or
// wholly out, and the bounds can be compared exactly.
TEST(ImageMask, InsideAnObjectTheShapeIsTheBoxInsetByTheScaleAndTurnedWithIt)
{
    struct Case
    {
        // Scale 90 takes a tenth of 40 off both sides, 2 at each edge. Straight, the shape runs
        // from 50 - 18 = 32 up to 68, so the last pixel is 67, and down from 42 to 57. The quarter
        // turn swaps the two ranges. At half size the centre is (25, 25) and the shape 18 x 8, so
        // 16 to 33 and 21 to 28.
        const char* what;
        double rotate;
        float frameScale;
        // The covered rectangle, inclusive pixel bounds.
        int left, top, right, bottom;
    };
    // Object 40 x 20 at (50, 50), Scale 90: the inset is 4 on the width, the shape 36 x 16.
    const Case cases[] = {
        {"straight", 0.0, 1.0f, 32, 42, 67, 57},
        {"turned a quarter", 90.0, 1.0f, 42, 32, 57, 67},
        {"half-size preview", 0.0, 0.5f, 16, 21, 33, 28},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const auto box = boxAt(50, 50, 40, 20, c.rotate);
        const auto mask = OImageRectMask::Create();
        placeIn(box, mask);
        const auto image = masked(mask, 100, 100, c.frameScale);
        // The count fixes the area, 36 x 16 = 576 or 18 x 8 = 144 at half size; the two opposite
        // corners and their outer neighbours then fix where it lies.
        EXPECT_EQ(coveredPixels(image), (c.right - c.left + 1) * (c.bottom - c.top + 1));
        EXPECT_EQ(alphaAt(image, c.left, c.top), 255.0f);
        EXPECT_EQ(alphaAt(image, c.right, c.bottom), 255.0f);
        EXPECT_EQ(alphaAt(image, c.left - 1, c.top), 0.0f);
        EXPECT_EQ(alphaAt(image, c.right, c.bottom + 1), 0.0f);
    }
}

// Each picture starts opaque, so a mask without a shape has to clear the alpha. Leaving the
// picture as it was would count every pixel, and the threshold of 0 lets no faint rest pass.
TEST(ImageMask, AMaskThatCoversNothingKeepsNothing)
{
    // Scale 50 on a box 40 x 15: the inset (20) is more than the height, the shape has no height.
    const auto box = boxAt(50, 50, 40, 15);
    const auto flat = OImageEllipseMask::Create();
    flat->getScale()->setValue(50.0);
    placeIn(box, flat);
    EXPECT_EQ(coveredPixels(masked(flat, 100, 100), 0.0f), 0);

    // A shape file that is not there, with a blur on top.
    const auto missing = OImageShapeFileMask::Create();
    // The run still has to succeed, which masked() checks. The blur works on an empty mask here
    // and must not bring in any alpha.
    missing->getVectorFile()->setValue(scratchPath("no-such-shape.svg"));
    missing->getSmoothness()->setValue(10.0);
    EXPECT_EQ(coveredPixels(masked(missing, 30, 30), 0.0f), 0);

    // An object without extent.
    // (The object is held: a mask knows its object only while the object lives.)
    const auto emptyBox = boxAt(50, 50, 0, 20);
    const auto empty = OImageRectMask::Create();
    placeIn(emptyBox, empty);
    EXPECT_EQ(coveredPixels(masked(empty, 100, 100), 0.0f), 0);
}

// Hands applyMask a coverage picture made by hand, without drawing a shape, so the arithmetic can
// be checked on three pixels.
TEST(ImageMask, CoverageIsNormalisedByTheLargestMaskAlpha)
{
    const auto mask = OImageRectMask::Create();
    auto image = makeImage(3, 1, 4, 200.0f);
    pixelsOf(image)(2, 0, 0, 3) = 0.0f;
    QImage coverage(3, 1, QImage::Format_ARGB32);
    // The largest alpha is 128, so that counts as full coverage: 200 * 128 / 128 = 200, then 200 *
    // 64 / 128 = 100. The third pixel has full coverage too, but its own alpha is 0 and the
    // product stays 0. A new QImage is not initialised, so all three pixels are set.
    coverage.setPixel(0, 0, qRgba(255, 255, 255, 128));
    coverage.setPixel(1, 0, qRgba(255, 255, 255, 64));
    coverage.setPixel(2, 0, qRgba(255, 255, 255, 128));
    ASSERT_TRUE(mask->applyMask(paintTask(mask, image), coverage));
    EXPECT_FLOAT_EQ(alphaAt(image, 0, 0), 200.0f) << "the peak keeps the full alpha";
    EXPECT_FLOAT_EQ(alphaAt(image, 1, 0), 100.0f);
    EXPECT_FLOAT_EQ(alphaAt(image, 2, 0), 0.0f) << "a transparent pixel stays transparent";
}

TEST(ImageMask, AnOpaquePictureWithoutAlphaGetsOne)
{
    const auto mask = OImageEllipseMask::Create();
    auto image = makeImage(20, 20, 3, 255.0f);
    ASSERT_TRUE(mask->execute(paintTask(mask, image)));
    // Stops the test here when no channel was added, because alphaAt would read past the planes of
    // a three-channel picture.
    ASSERT_EQ(pixelsOf(image).spectrum(), 4);
    EXPECT_EQ(alphaAt(image, 10, 10), 255.0f);
    EXPECT_EQ(alphaAt(image, 0, 0), 0.0f);
    // The corner is cut away by its alpha alone; its blue value stays at 255.
    EXPECT_EQ(pixelsOf(image)(0, 0, 0, 2), 255.0f);
    // The image records its fourth channel: what reads its pixels by it sees the cut.
    EXPECT_EQ(image->getSpectrum(), 4u);
    // The start values lie outside the range of a pixel, so an alpha of 0 afterwards must have
    // been written by getPixel.
    float r = -1, g = -1, b = -1, a = -1;
    image->getPixel(0, 0, r, g, b, a);
    EXPECT_EQ(a, 0.0f);
}

// Compares pixels on both sides of one edge. The box is 40 wide and the default Scale leaves a
// shape from 32 to 67, so pixel 30 is the second one outside and pixel 33 the second one inside.
TEST(ImageMask, SmoothnessSoftensTheEdgeOnly)
{
    const auto box = boxAt(50, 50, 40, 40);
    const auto hard = OImageRectMask::Create();
    placeIn(box, hard);
    const auto sharp = masked(hard, 100, 100);
    EXPECT_EQ(alphaAt(sharp, 30, 50), 0.0f);

    const auto soft = OImageRectMask::Create();
    soft->getSmoothness()->setValue(10.0); // a radius of 4 pixels on the 40 wide box
    const auto softBox = boxAt(50, 50, 40, 40);
    placeIn(softBox, soft);
    const auto blurred = masked(soft, 100, 100);
    // A radius of 4 reaches both pixels beside the edge at 32, but not the centre, 18 pixels in,
    // nor the corner at (5, 5), 27 pixels away.
    EXPECT_GT(alphaAt(blurred, 30, 50), 0.0f) << "just outside the shape";
    EXPECT_LT(alphaAt(blurred, 33, 50), 255.0f) << "just inside the edge";
    EXPECT_GT(alphaAt(blurred, 50, 50), 250.0f) << "the centre keeps its alpha";
    EXPECT_EQ(alphaAt(blurred, 5, 5), 0.0f);

    // A radius below one pixel changes nothing.
    const auto faint = OImageRectMask::Create();
    // 0.1 percent of 40 is a radius of 0.04 pixels.
    faint->getSmoothness()->setValue(0.1);
    const auto faintBox = boxAt(50, 50, 40, 40);
    placeIn(faintBox, faint);
    const auto unchanged = masked(faint, 100, 100);
    // Any softening would spread some alpha outside the shape, and at a threshold of 0 that would
    // raise the count above the 36 x 36 = 1296 pixels of the sharp mask.
    EXPECT_EQ(coveredPixels(unchanged, 0.0f), coveredPixels(sharp, 0.0f));
}

TEST(ImageMask, RectangleCornersRoundFromAWholePercent)
{
    struct Case
    {
        double roundness;
        bool roundCorner;
    };
    // 0.5 still gives square corners although it is not zero; 20 is well above the step.
    for (const auto& c : {Case{0.0, false}, Case{0.0005, false}, Case{0.5, false}, Case{20.0, true}}) {
        SCOPED_TRACE(c.roundness);
        const auto mask = OImageRectMask::Create();
        mask->getRoundness()->setValue(c.roundness);
        const auto image = masked(mask, 40, 20);
        // Compares two truths: the corner pixel is fully transparent exactly when a round corner
        // is expected. The middles of the top and left sides, checked next, stay covered in either
        // case.
        EXPECT_EQ(alphaAt(image, 0, 0) == 0.0f, c.roundCorner);
        EXPECT_EQ(alphaAt(image, 20, 0), 255.0f);
        EXPECT_EQ(alphaAt(image, 0, 10), 255.0f);
    }
}

// The shapes must reach each side of a 60 x 40 picture, so they are stretched to it and not kept
// regular within a circle.
TEST(ImageMask, PolygonAndStarTouchAllFourSidesOfTheBox)
{
    const auto polygon = OImagePolygonMask::Create();
    const auto star = OImageStarMask::Create();
    const auto roundStar = OImageStarMask::Create();
    // At 100 the inner corners lie as far out as the tips, which fills the notches of the star;
    // the default of 80 pulls them inwards.
    roundStar->getRadius()->setValue(100.0);
    for (const auto& mask : std::vector<std::shared_ptr<MImageMask>>{polygon, star, roundStar}) {
        SCOPED_TRACE(mask->getType()->getNameValue());
        const auto image = masked(mask, 60, 40);
        const auto& pixels = pixelsOf(image);
        // A tip can touch a side at any column and cover just part of one pixel, so the largest
        // alpha along the whole row is taken, and anything above 0 counts as touching.
        auto rowMax = [&](int y) {
            float best = 0.0f;
            for (int x = 0; x < 60; ++x)
                best = std::max(best, pixels(x, y, 0, 3));
            return best;
        };
        auto columnMax = [&](int x) {
            float best = 0.0f;
            for (int y = 0; y < 40; ++y)
                best = std::max(best, pixels(x, y, 0, 3));
            return best;
        };
        EXPECT_GT(rowMax(0), 0.0f);
        EXPECT_GT(rowMax(39), 0.0f);
        EXPECT_GT(columnMax(0), 0.0f);
        EXPECT_GT(columnMax(59), 0.0f);
        EXPECT_EQ(alphaAt(image, 30, 20), 255.0f);
        EXPECT_EQ(alphaAt(image, 0, 0), 0.0f);
    }
    // Inner corners at the outer radius: much more covered than the default star.
    EXPECT_GT(coveredPixels(masked(roundStar, 60, 40)), coveredPixels(masked(star, 60, 40)));
}

TEST(ImageMask, AShapeFileIsStretchedToTheBox)
{
    const std::string path = scratchPath("mask-shape.svg");
    // The path runs from 3 to 13 across and 7 to 12 down, away from the origin, and the drawing
    // gives no size or view box. To fill the picture its offset has to go and the axes be
    // stretched separately, 4 times across and 8 times down.
    ASSERT_TRUE(writeText(path, "<svg xmlns='http://www.w3.org/2000/svg'>"
                                "<path d='M 3 7 L 13 7 L 13 12 L 3 12 Z'/></svg>"));
    const auto mask = OImageShapeFileMask::Create();
    EXPECT_TRUE(mask->getVectorFile()->getRequestFileOpenValue());
    mask->getVectorFile()->setValue(path);
    const auto image = masked(mask, 40, 40);
    EXPECT_EQ(coveredPixels(image), 40 * 40) << "a 10 x 5 drawing fills the square box";
}

TEST(ImageMask, AShapeFileTooDetailedToDrawKeepsNothingAndTheTaskSaysWhy)
{
    const std::string path = scratchPath("detailed-mask.svg");
    // 12000 is above the limit of 10000 points named in the warning, so the file is there and
    // readable and it is the drawing that is refused.
    ASSERT_TRUE(writeText(path, "<svg><path d='" + zigzagPathData(12000) + "'/></svg>"));
    const auto mask = OImageShapeFileMask::Create();
    mask->getVectorFile()->setValue(path);
    auto image = makeImage(40, 40, 4, 255.0f);
    // The task is kept in a variable, unlike in masked(), because its warnings are read after the
    // run.
    const auto task = paintTask(mask, image, 1.0f);
    EXPECT_TRUE(mask->execute(task));
    EXPECT_EQ(coveredPixels(image, 0.0f), 0);
    // The whole list is compared: the refusal is reported once, with the path of the file, and as
    // a warning, while execute still returns true.
    EXPECT_EQ(
        task->getWarningsValue(),
        std::vector<std::string>{"\"" + path +
                                 "\": SVG handling error : \"the path holds more than 10000 points, too many "
                                 "to draw\""});
}

namespace {

// Gives the masks a fixed documents folder and preferences of their own, so the test neither
// depends on the settings of the machine nor changes them.
class ShapeFolderServices : public NProcess::ApplicationServices
{
public:
    // One manager is held for the life of the services and handed out on each call, so a folder
    // stored while one mask is created is still there for the next.
    std::shared_ptr<NReflection::MPreferenceManager> preferences = NReflection::MPreferenceManager::Create();
    std::string getDocumentsDir() const override { return "/home/someone/Documents/"; }
    std::shared_ptr<NReflection::MPreferenceManager> getPreferences() const override { return preferences; }
};

std::string storedFolder(const ShapeFolderServices& services)
{
    // The key has to be spelled exactly as in the test that stores a folder under it. When nothing
    // is stored, or it is no string, the result is "(none)", which shows up in a failed comparison
    // instead of a null pointer being read.
    const auto value =
        NReflection::MString::Cast(services.getPreference("OImageShapeFileMask.SVG File.ParentDir"));
    return value ? value->getValue() : std::string("(none)");
}

} // namespace

TEST(ImageMask, TheShapeChooserStartsInTheShapesFolderUntilTheUserPicksOne)
{
    auto services = std::make_shared<ShapeFolderServices>();
    // The services must be in place before the first mask is created, since creating it is what
    // stores the default folder. The masks themselves are dropped at once.
    NProcess::ApplicationServices::install(services);
    (void)OImageShapeFileMask::Create();
    EXPECT_EQ(storedFolder(*services), "/home/someone/Documents/media/shapes");

    // The first mask has already stored the default under this key, so this replaces it as a
    // user's choice would. The second mask may store its default only where nothing is stored yet.
    ASSERT_TRUE(services->addPreference("OImageShapeFileMask.SVG File.ParentDir",
                                        NReflection::MString::Create(std::string("/chosen"))));
    (void)OImageShapeFileMask::Create();
    EXPECT_EQ(storedFolder(*services), "/chosen") << "a folder stored before is kept";
    // The installed services are shared by the whole process; clearing them keeps this folder and
    // these preferences out of the tests that run later.
    NProcess::ApplicationServices::install(nullptr);
}

// The same mask is run first with one thread and then with eight over several band heights, and
// the pictures must agree bit for bit. What a band draws may therefore not depend on where the
// band begins.
TEST(ImageMask, MasksDrawnInBandsOfRowsAreTheMaskOfOnePainter)
{
    struct Case
    {
        const char* what;
        std::function<std::shared_ptr<MImageMask>()> make;
        // In an object of this box (document pixels) turned so far; on its own when the box is empty.
        QRectF box;
        double rotate;
        double smoothness;
        int width;
        int height;
    };
    // The result is converted to the base pointer by hand, because the lambda would otherwise
    // return a pointer to the rectangle mask.
    const auto rounded = [] {
        auto mask = OImageRectMask::Create();
        mask->getRoundness()->setValue(35.0);
        return std::shared_ptr<MImageMask>(mask);
    };
    const Case cases[] = {
        {"an ellipse over a landscape", [] { return OImageEllipseMask::Create(); }, QRectF(), 0.0, 0.0, 1200,
         800},
        {"an ellipse over a portrait", [] { return OImageEllipseMask::Create(); }, QRectF(), 0.0, 0.0, 333,
         500},
        {"a softened ellipse", [] { return OImageEllipseMask::Create(); }, QRectF(), 0.0, 3.0, 640, 400},
        {"an ellipse in a turned object", [] { return OImageEllipseMask::Create(); },
         QRectF(210.3, 180.7, 310.5, 170.25), 31.0, 0.0, 640, 480},
        {"a rounded rectangle in an object", rounded, QRectF(100.5, 90.25, 400.0, 250.0), 0.0, 0.0, 640, 480},
        {"a star in a turned object", [] { return OImageStarMask::Create(); },
         QRectF(320.0, 240.0, 300.0, 300.0), 17.0, 0.0, 640, 480},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto mask = c.make();
        mask->getSmoothness()->setValue(c.smoothness);
        // Declared outside the condition so that the object outlives it and is still there for all
        // the runs below.
        std::shared_ptr<OTestPaintBox> box;
        if (!c.box.isEmpty()) {
            // The first two numbers of the QRectF are used as the centre, although Qt means the
            // top left corner by them; the rectangle just carries four numbers here.
            box = boxAt(c.box.x(), c.box.y(), c.box.width(), c.box.height(), c.rotate);
            placeIn(box, mask);
        }
        const auto cut = [&](int threads, int bandRows) {
            // In force until the lambda returns, so it has to stand before the run and covers
            // nothing but this one.
            const NCore::BandSchedule::Override schedule({nullptr, threads, bandRows});
            // A translucent picture whose alpha varies, which the mask cuts further.
            auto image = makeImage(c.width, c.height, 4, [](int x, int y, int channel) {
                // Alpha runs from 100 to 249; at (10, 20) it is 100 + 50 = 150. It changes from
                // row to row, so a band applied one row off would not go unnoticed.
                return channel == 3 ? 100.0f + static_cast<float>((x + 2 * y) % 150) : 200.0f;
            });
            EXPECT_TRUE(mask->execute(paintTask(mask, image)));
            return image;
        };
        const auto one = cut(1, 0);
        // Guards the comparison: two pictures cut away entirely would be equal whatever the bands
        // did.
        EXPECT_GT(coveredPixels(one, 50.0f), 0) << "the shape keeps some of the picture";
        // Neither 7 nor 64 divides any of the heights, so the last band is shorter than the
        // others: 500 rows in bands of 7 make 71 full bands and one of 3 rows.
        for (const int bandRows : {0, 1, 7, 64}) {
            const auto banded = cut(8, bandRows);
            ASSERT_EQ(pixelsOf(banded).size(), pixelsOf(one).size());
            // Compares the bytes of the floats, with no tolerance. The sizes were found equal just
            // before, so neither buffer is read past its end.
            EXPECT_EQ(std::memcmp(pixelsOf(banded).data(), pixelsOf(one).data(),
                                  pixelsOf(one).size() * sizeof(float)),
                      0)
                << "bands of " << bandRows << " rows";
        }
    }
}

// The expected picture comes from calling buildMask and applyMask in turn, not from execute, so
// this also checks that execute gives the same result as those two steps.
TEST(ImageMask, AMaskCutBandByBandIsTheWholeMaskOfOnePainterApplied)
{
    struct Case
    {
        const char* what;
        std::function<std::shared_ptr<MImageMask>()> make;
        // In an object of this box (document pixels) turned so far; on its own when the box is empty.
        QRectF box;
        double rotate;
        int width;
        int height;
        int channels;
    };
    const auto rect = [] { return std::shared_ptr<MImageMask>(OImageRectMask::Create()); };
    const auto ellipse = [] { return std::shared_ptr<MImageMask>(OImageEllipseMask::Create()); };
    // The cases look for edges where bands and shape meet. The rectangle partly outside is 360 x
    // 210 after the inset, about (600.5, 90.25): it runs from 420.5 to 780.5 across and from
    // -14.75 to 195.25 down, so the picture cuts it at the right and at the top.
    const Case cases[] = {
        {"an ellipse over a landscape with alpha", ellipse, QRectF(), 0.0, 1200, 800, 4},
        {"an ellipse over an opaque portrait", ellipse, QRectF(), 0.0, 400, 600, 3},
        {"an ellipse over a row one pixel high", ellipse, QRectF(), 0.0, 3000, 1, 4},
        {"an ellipse over a column one pixel wide", ellipse, QRectF(), 0.0, 1, 3000, 4},
        {"an ellipse in a turned object", ellipse, QRectF(210.3, 180.7, 310.5, 170.25), 31.0, 640, 480, 4},
        {"a rectangle in an object partly outside", rect, QRectF(600.5, 90.25, 400.0, 250.0), 0.0, 640, 480,
         4},
        {"a star in a turned object", [] { return std::shared_ptr<MImageMask>(OImageStarMask::Create()); },
         QRectF(320.0, 240.0, 300.0, 300.0), 17.0, 640, 480, 4},
        // No wholly covered pixel, and a shape whose middle lies outside the picture.
        {"an ellipse thinner than a pixel", ellipse, QRectF(320.0, 240.0, 300.0, 0.6), 0.0, 640, 480, 4},
        {"an ellipse about a point below the picture", ellipse, QRectF(320.0, 700.0, 300.0, 300.0), 0.0, 640,
         480, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto mask = c.make();
        std::shared_ptr<OTestPaintBox> box;
        if (!c.box.isEmpty()) {
            box = boxAt(c.box.x(), c.box.y(), c.box.width(), c.box.height(), c.rotate);
            placeIn(box, mask);
        }
        // A translucent picture whose alpha varies, or an opaque one without alpha.
        const auto picture = [&] {
            return makeImage(c.width, c.height, c.channels, [](int x, int y, int channel) {
                return channel == 3 ? 100.0f + static_cast<float>((x + 2 * y) % 150) : 200.0f;
            });
        };
        // The mask of the whole picture drawn by one painter, then applied.
        auto expected = picture();
        {
            // The block ends this override before the loops below set their own.
            const NCore::BandSchedule::Override schedule({nullptr, 1, 0});
            const auto task = paintTask(mask, expected);
            QImage whole;
            QSizeF shape;
            // The mask is drawn for the whole picture in one go. The shape's size is filled in as
            // well, but nothing here reads it.
            ASSERT_TRUE(mask->buildMask(task, whole, shape));
            ASSERT_TRUE(mask->applyMask(task, whole));
        }
        for (const int threads : {1, 2, 8})
            for (const int bandRows : {0, 1, 7, 64}) {
                const NCore::BandSchedule::Override schedule({nullptr, threads, bandRows});
                // Each run cuts its picture in place, so each needs a new one; a second cut of the
                // same picture would lower the alpha again along the edges.
                auto image = picture();
                ASSERT_TRUE(mask->execute(paintTask(mask, image)));
                // Also shows that a picture of three channels has grown by the same alpha plane on
                // both ways, before the bytes are compared over that length.
                ASSERT_EQ(pixelsOf(image).size(), pixelsOf(expected).size());
                EXPECT_EQ(std::memcmp(pixelsOf(image).data(), pixelsOf(expected).data(),
                                      pixelsOf(expected).size() * sizeof(float)),
                          0)
                    << threads << " threads, bands of " << bandRows << " rows";
            }
    }
}
