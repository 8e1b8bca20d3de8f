// The pattern, shape and texture brushes: the tile or picture each gives, checked by its pixels.

#include "PaintTestSupport.h"

#include "Command/MFileFilter.h"
#include "ImagePaint/MPatternBrush.h"
#include "ImagePaint/MShapeBrush.h"
#include "ImagePaint/MTextureBrush.h"
#include "ImagePaint/OImageRectangle.h"
#include "Media/MImage.h"
#include "Process/ApplicationServices.h"
#include "Reflection/MString.h"

#include <QPainter>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

using namespace NImage;
using namespace PaintTest;

namespace {

QImage tileOf(const MPatternBrush::Shared& brush, double boxWidth)
{
    const QBrush result = brush->getBrush(QSizeF(boxWidth, 10), nullptr);
    EXPECT_EQ(result.style(), Qt::TexturePattern);
    return result.textureImage();
}

const QColor kBlack(0, 0, 0, 255);
const QColor kWhite(255, 255, 255, 255);

// A square of 10 x 10 with a triangle in its left half: the shape's box is 5 wide and 10 high.
const char* const kTriangleSvg = R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
  <path d="M 0 0 L 5 5 L 0 10 Z"/>
</svg>)";

// Four upright stripes of equal width, red, green, blue and yellow from the left.
const QColor kStripes[4] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(255, 255, 0)};

// The stripes as a picture file of that size, and as an SVG drawing whose view box has that size while
// its width and height give another shape.
std::string stripedPicture(int width, int height)
{
    const std::string path =
        scratchPath("stripes-" + std::to_string(width) + "x" + std::to_string(height) + ".png");
    const auto picture = makeImage(width, height, 3, [width](int x, int, int c) {
        const QColor& colour = kStripes[x * 4 / width];
        return static_cast<float>(c == 0 ? colour.red() : c == 1 ? colour.green() : colour.blue());
    });
    EXPECT_TRUE(picture->save(path, NMedia::Bits8));
    return path;
}

std::string stripedDrawing(int width, int height)
{
    const std::string path =
        scratchPath("stripes-" + std::to_string(width) + "x" + std::to_string(height) + ".svg");
    std::string text = "<svg xmlns='http://www.w3.org/2000/svg' width='7' height='90' viewBox='0 0 " +
                       std::to_string(width) + " " + std::to_string(height) + "'>";
    for (int i = 0; i < 4; ++i)
        text += "<rect x='" + std::to_string(i * width / 4.0) + "' y='0' width='" +
                std::to_string(width / 4.0) + "' height='" + std::to_string(height) + "' fill='" +
                kStripes[i].name().toStdString() + "'/>";
    EXPECT_TRUE(writeText(path, text + "</svg>"));
    return path;
}

QImage textureOf(const std::string& path, const char* method, const QSizeF& box, double opacity = 1.0,
                 double tileSize = 10.0)
{
    const auto brush = MTextureBrush::Create();
    brush->getImageFile()->setValue(path);
    brush->getResizeMethod()->setValue(method);
    brush->getOpacity()->setValue(opacity);
    brush->getTextureSize()->setValue(tileSize);
    return brush->getBrush(box, nullptr).textureImage();
}

// A frame of 40 x 40, white, on which a rectangle over all of it is filled with the picture of the file
// stretched by the texture brush; the frame's task, run.
NProcess::MOperationTask::Shared paintTextured(const std::string& path, const MImage::Shared& frame)
{
    const auto shape = placed<OImageRectangle>(20, 20, 40, 40);
    shape->getOutline()->setCurrentIndex(0);
    shape->getFill()->setCurrentIndex(4);
    const auto brush = std::dynamic_pointer_cast<MTextureBrush>(shape->getFill()->getValue(nullptr));
    EXPECT_TRUE(brush);
    if (brush) {
        brush->getImageFile()->setValue(path);
        brush->getResizeMethod()->setValue("Stretch");
    }
    const auto task = paintTask(shape, frame);
    EXPECT_TRUE(task->execute());
    return task;
}

std::vector<int> rgbAt(const MImage::Shared& frame, int x, int y)
{
    const auto& pixels = pixelsOf(frame);
    return {static_cast<int>(pixels(x, y, 0, 0)), static_cast<int>(pixels(x, y, 0, 1)),
            static_cast<int>(pixels(x, y, 0, 2))};
}

} // namespace

TEST(PatternBrush, TheDefaultTileIsABlackSquareOnWhite)
{
    const auto brush = MPatternBrush::Create();
    const QImage tile = tileOf(brush, 200);
    ASSERT_EQ(tile.size(), QSize(20, 20));
    EXPECT_EQ(tile.format(), QImage::Format_ARGB32);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 20; ++x) {
            const bool inside = x >= 5 && x <= 14 && y >= 5 && y <= 14;
            ASSERT_TRUE(pixelIs(tile, x, y, inside ? kBlack : kWhite)) << x << "," << y;
        }

    // Filling a larger shape repeats the tile.
    const QImage painted = paintShape(60, 60, brush->getBrush(QSizeF(200, 10), nullptr), QPen(Qt::NoPen));
    EXPECT_TRUE(pixelIs(painted, 25, 25, kBlack));
    EXPECT_TRUE(pixelIs(painted, 55, 5, kWhite));
}

TEST(PatternBrush, TileSidesMotifSizesAndOpacities)
{
    const auto brush = MPatternBrush::Create();
    // A side of half a pixel still makes a tile of one pixel with a motif of a quarter pixel.
    EXPECT_EQ(tileOf(brush, 5).size(), QSize(1, 1));

    brush->getTextureSpacing()->setValue(0.0);
    brush->getTextureSize()->setValue(100.0);
    const QImage full = tileOf(brush, 10);
    ASSERT_EQ(full.size(), QSize(10, 10));
    EXPECT_TRUE(pixelIs(full, 0, 0, kBlack));
    EXPECT_TRUE(pixelIs(full, 9, 9, kBlack));
    // A side of 7: the square spans -0.5 to 6.5 about (3, 3), so the last row and column are half covered.
    const QImage odd = tileOf(brush, 7);
    ASSERT_EQ(odd.size(), QSize(7, 7));
    EXPECT_TRUE(pixelIs(odd, 0, 0, kBlack, 1));
    EXPECT_NEAR(odd.pixelColor(6, 3).red(), 128, 2);

    // No motif at all: the background alone, with its own opacity.
    brush->getTextureSpacing()->setValue(100.0);
    brush->getBgOpacity()->setValue(0.5);
    const QImage empty = tileOf(brush, 10);
    EXPECT_TRUE(pixelIs(empty, 3, 3, QColor(255, 255, 255, 127)));

    // Opacities beyond the editor's range, as a caller that sets them directly may store, are clamped.
    brush->getTextureSpacing()->setValue(50.0);
    brush->getBgOpacity()->setValue(0.0);
    brush->getOpacity()->setValue(3.0);
    brush->getColor()->setValue(NCore::RGBColor{20, 40, 60, 0});
    const QImage clear = tileOf(brush, 10);
    EXPECT_TRUE(pixelIs(clear, 0, 0, QColor(255, 255, 255, 0)));
    EXPECT_TRUE(pixelIs(clear, 5, 5, QColor(20, 40, 60, 255)));
}

TEST(PatternBrush, LinePatternsAndRoundDots)
{
    struct Case
    {
        const char* pattern;
        QPoint covered;
        QPoint free;
    };
    // Side 10 (N 10, H 5), spacing 80: a motif 2 pixels wide.
    const Case cases[] = {
        {"Horizontal Lines", {4, 2}, {4, 6}}, {"Vertical Lines", {2, 4}, {6, 4}},
        {"Cross Lines", {5, 1}, {1, 1}},      {"Diagonal Left", {5, 5}, {8, 2}},
        {"Diagonal Right", {5, 4}, {2, 2}},   {"Diagonal Cross", {2, 7}, {8, 4}},
        {"Round Dots", {5, 5}, {1, 1}},
    };
    for (const auto& c : cases) {
        const auto brush = MPatternBrush::Create();
        brush->getTextureSize()->setValue(100.0);
        brush->getTextureSpacing()->setValue(80.0);
        brush->getPatternType()->setValue(c.pattern);
        const QImage tile = tileOf(brush, 10);
        ASSERT_EQ(tile.size(), QSize(10, 10)) << c.pattern;
        // Lines and dots are drawn antialiased: a covered pixel may be partly covered.
        EXPECT_TRUE(pixelIs(tile, c.covered.x(), c.covered.y(), kBlack, 70)) << c.pattern;
        EXPECT_TRUE(pixelIs(tile, c.free.x(), c.free.y(), kWhite)) << c.pattern;
    }
}

TEST(PatternBrush, CustomShapesFromSvgFilesAndTheChoicesOfTheShapeBrush)
{
    const auto brush = MPatternBrush::Create();
    brush->getTextureSize()->setValue(100.0);
    brush->getTextureSpacing()->setValue(0.0);
    brush->getPatternType()->setValue("Custom Shape");
    brush->getBgOpacity()->setValue(0.25);
    // No file: the background alone.
    brush->getVectorFile()->setValue(scratchPath("missing.svg"));
    EXPECT_TRUE(pixelIs(tileOf(brush, 20), 10, 10, QColor(255, 255, 255, 63)));

    // The triangle scaled to the motif's width, 20, so 40 high, centred on the tile's centre.
    const std::string path = scratchPath("triangle.svg");
    ASSERT_TRUE(writeText(path, kTriangleSvg));
    brush->getVectorFile()->setValue(path);
    const QImage tile = tileOf(brush, 20);
    ASSERT_EQ(tile.size(), QSize(20, 20));
    EXPECT_TRUE(pixelIs(tile, 3, 10, kBlack, 2)) << "the triangle's wide end";
    EXPECT_TRUE(pixelIs(tile, 18, 2, QColor(255, 255, 255, 63))) << "outside it";

    const auto shape = MShapeBrush::Create();
    const auto items = shape->getPatternType()->getItems();
    ASSERT_EQ(items->getItemCount(), 3u);
    EXPECT_EQ(items->getItem(2)->getValue(), "Round Dots");
    EXPECT_EQ(shape->getPatternType()->getValue(), "Square Dots");
    EXPECT_FALSE(items->isSerializable());
    EXPECT_EQ(shape->getType()->getNameValue(), "MShapeBrush");
}

TEST(PatternBrush, TheShapeFileIsOfferedOnlyForACustomShape)
{
    const auto brush = MPatternBrush::Create();
    const auto file = brush->getVectorFile();
    EXPECT_FALSE(file->getIsEnabledValue());
    EXPECT_EQ(file->getNameValue(), "SVG Shape");
    brush->getPatternType()->setValue("Custom Shape");
    EXPECT_TRUE(brush->parameterChanged(brush->getPatternType(), nullptr));
    EXPECT_TRUE(file->getIsEnabledValue());
    brush->getOpacity()->setValue(0.3);
    EXPECT_TRUE(brush->parameterChanged(brush->getOpacity(), nullptr));
    EXPECT_TRUE(file->getIsEnabledValue()) << "another parameter leaves it";
    brush->getPatternType()->setValue("Cross Lines");
    EXPECT_TRUE(brush->parameterChanged(brush->getPatternType(), nullptr));
    EXPECT_FALSE(file->getIsEnabledValue());
}

TEST(TextureBrush, MissingAndEmptyFilesFillNothing)
{
    const auto brush = MTextureBrush::Create();
    for (const std::string& path : {std::string(), scratchPath("nothing.png"), scratchPath("nothing.svg")}) {
        brush->getImageFile()->setValue(path);
        const QBrush result = brush->getBrush(QSizeF(40, 40), nullptr);
        // A texture brush without a texture: no brush at all.
        EXPECT_EQ(result.style(), Qt::NoBrush) << path;
        EXPECT_TRUE(result.textureImage().isNull()) << path;
        const QImage painted = paintShape(40, 40, result, QPen(Qt::NoPen));
        EXPECT_TRUE(pixelIs(painted, 20, 20, kWhite)) << path;
    }
    // A file that is no picture.
    ASSERT_TRUE(writeText(scratchPath("text.png"), "not a picture"));
    brush->getImageFile()->setValue(scratchPath("text.png"));
    EXPECT_TRUE(brush->getBrush(QSizeF(40, 40), nullptr).textureImage().isNull());
}

TEST(TextureBrush, RasterPicturesAreTiledOrResizedToTheBox)
{
    // A picture of 20 x 10, red on its left half and blue on its right.
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    QPainter(&picture).fillRect(0, 0, 10, 10, Qt::red);
    const std::string path = scratchPath("halves.png");
    ASSERT_TRUE(picture.save(QString::fromStdString(path)));
    const auto brush = MTextureBrush::Create();
    brush->getImageFile()->setValue(path);

    struct Case
    {
        const char* method;
        QSize size;
        QPoint red;
        QPoint blue;
    };
    const Case cases[] = {
        {"Tiles", {20, 10}, {2, 5}, {17, 5}}, // 10 percent of 200, the aspect kept
        {"Stretch", {200, 40}, {50, 20}, {150, 20}},
        {"Fill", {200, 40}, {50, 20}, {150, 20}}, // scaled by 10 and cut to the box
        {"Fit", {200, 40}, {70, 20}, {130, 20}},  // 80 x 40 in the middle
    };
    for (const auto& c : cases) {
        brush->getResizeMethod()->setValue(c.method);
        const QImage texture = brush->getBrush(QSizeF(200, 40), nullptr).textureImage();
        ASSERT_EQ(texture.size(), c.size) << c.method;
        EXPECT_TRUE(pixelIs(texture, c.red.x(), c.red.y(), QColor(255, 0, 0), 2)) << c.method;
        EXPECT_TRUE(pixelIs(texture, c.blue.x(), c.blue.y(), QColor(0, 0, 255), 2)) << c.method;
    }
    // "Fit" leaves the sides transparent; the opacity scales the picture's alpha.
    brush->getOpacity()->setValue(0.5);
    const QImage fit = brush->getBrush(QSizeF(200, 40), nullptr).textureImage();
    EXPECT_EQ(fit.pixelColor(10, 20).alpha(), 0);
    EXPECT_NEAR(fit.pixelColor(70, 20).alpha(), 128, 2);
}

TEST(TextureBrush, SvgPicturesAreRenderedAtTheirSize)
{
    const std::string path = scratchPath("square.SVG");
    ASSERT_TRUE(writeText(path, R"(<svg xmlns="http://www.w3.org/2000/svg" width="10" height="10">
      <rect x="0" y="0" width="10" height="10" fill="#00ff00"/></svg>)"));
    const auto brush = MTextureBrush::Create();
    brush->getImageFile()->setValue(path);
    brush->getResizeMethod()->setValue("Stretch");
    const QImage texture = brush->getBrush(QSizeF(30, 12), nullptr).textureImage();
    ASSERT_EQ(texture.size(), QSize(30, 12));
    EXPECT_TRUE(pixelIs(texture, 15, 6, QColor(0, 255, 0), 2));
}

TEST(TextureBrush, TheTileSizeIsOfferedOnlyForTiles)
{
    const auto brush = MTextureBrush::Create();
    EXPECT_EQ(brush->getResizeMethod()->getValue(), "Tiles");
    EXPECT_TRUE(brush->getTextureSize()->getIsEnabledValue());
    for (const char* method : {"Stretch", "Fill", "Fit", "Tiles"}) {
        brush->getResizeMethod()->setValue(method);
        EXPECT_TRUE(brush->parameterChanged(brush->getResizeMethod(), nullptr));
        EXPECT_EQ(brush->getTextureSize()->getIsEnabledValue(), std::string(method) == "Tiles") << method;
    }
    brush->getResizeMethod()->setValue("Fill");
    (void)brush->parameterChanged(brush->getResizeMethod(), nullptr);
    EXPECT_TRUE(brush->parameterChanged(brush->getOpacity(), nullptr));
    EXPECT_FALSE(brush->getTextureSize()->getIsEnabledValue()) << "another parameter leaves it";

    const auto filters = NCommand::MFileFilterVector::Cast(brush->getImageFile()->getFileFilters());
    ASSERT_TRUE(filters);
    ASSERT_EQ(filters->getItemCount(), 3u);
    EXPECT_EQ(filters->getItem(0)->getDescriptionValue(), "All");
    EXPECT_EQ(filters->getItem(1)->getDescriptionValue(), "Image");
    EXPECT_EQ(filters->getItem(2)->getDescriptionValue(), "Vector");
}

TEST(TextureBrush, EveryResizeMethodPlacesTheWholePictureByItsProportions)
{
    const QColor clear(0, 0, 0, 0);
    struct Spot
    {
        QPoint at;
        QColor colour;
    };
    struct Case
    {
        const char* method;
        QSize picture;
        QSizeF box;
        QSize texture;
        std::vector<Spot> spots;
    };
    const QColor &red = kStripes[0], &green = kStripes[1], &blue = kStripes[2], &yellow = kStripes[3];
    const Case cases[] = {
        // A tile a tenth of the box wide, the picture's proportions kept.
        {"Tiles", {200, 100}, {400, 300}, {40, 20}, {{{5, 10}, red}, {{15, 10}, green}, {{35, 10}, yellow}}},
        {"Stretch",
         {200, 100},
         {400, 300},
         {400, 300},
         {{{50, 150}, red}, {{250, 150}, blue}, {{350, 299}, yellow}}},
        // Scaled to 600 x 300 and cut at (150, 0): only the middle stripes are left.
        {"Fill",
         {200, 100},
         {300, 300},
         {300, 300},
         {{{2, 150}, green}, {{140, 5}, green}, {{160, 295}, blue}, {{297, 150}, blue}}},
        // Scaled to 300 x 600 and cut at (0, 150): all four stripes across.
        {"Fill",
         {100, 200},
         {300, 300},
         {300, 300},
         {{{30, 150}, red}, {{110, 0}, green}, {{270, 299}, yellow}}},
        // Scaled to 300 x 150 at (0, 75), and to 150 x 300 at (75, 0), with clear margins.
        {"Fit",
         {200, 100},
         {300, 300},
         {300, 300},
         {{{150, 40}, clear},
          {{110, 73}, clear},
          {{110, 76}, green},
          {{30, 150}, red},
          {{270, 223}, yellow},
          {{270, 226}, clear},
          {{150, 260}, clear}}},
        {"Fit",
         {100, 200},
         {300, 300},
         {300, 300},
         {{{40, 150}, clear},
          {{73, 150}, clear},
          {{76, 150}, red},
          {{205, 10}, yellow},
          {{223, 290}, yellow},
          {{226, 150}, clear}}},
        // A wide box keeps the picture's height.
        {"Fit",
         {200, 100},
         {200, 40},
         {200, 40},
         {{{58, 20}, clear}, {{62, 20}, red}, {{138, 20}, yellow}, {{142, 20}, clear}}},
    };
    for (const bool vector : {false, true})
        for (const double opacity : {1.0, 0.5})
            for (const auto& c : cases) {
                const std::string path = vector ? stripedDrawing(c.picture.width(), c.picture.height())
                                                : stripedPicture(c.picture.width(), c.picture.height());
                const QImage texture = textureOf(path, c.method, c.box, opacity);
                const std::string what = std::string(c.method) + (vector ? " drawing " : " picture ") +
                                         std::to_string(c.picture.width()) + "x" +
                                         std::to_string(c.picture.height()) + " at opacity " +
                                         std::to_string(opacity);
                ASSERT_EQ(texture.size(), c.texture) << what;
                for (const auto& spot : c.spots) {
                    QColor expected = spot.colour;
                    if (expected.alpha() > 0)
                        expected.setAlpha(static_cast<int>(255 * opacity + 0.5));
                    EXPECT_TRUE(pixelIs(texture, spot.at.x(), spot.at.y(), expected, 3)) << what;
                }
            }
}

TEST(TextureBrush, GreyPicturesAreDrawnGreyWithTheirAlphaAndOpacity)
{
    // One channel: grey 100, opaque.
    QImage grey(16, 8, QImage::Format_Grayscale8);
    grey.fill(QColor(100, 100, 100));
    const std::string greyPath = scratchPath("grey.png");
    ASSERT_TRUE(grey.save(QString::fromStdString(greyPath)));
    // Two channels: grey 200 at alpha 128.
    const std::string greyAlphaPath = scratchPath("grey-alpha.png");
    ASSERT_TRUE(makeImage(16, 8, 2, [](int, int, int c) {
                    return c == 0 ? 200.0f : 128.0f;
                })->save(greyAlphaPath, NMedia::Bits8));
    for (const auto& [path, channels] : {std::pair{greyPath, 1u}, std::pair{greyAlphaPath, 2u}}) {
        const auto loaded = NMedia::MImage::Create();
        ASSERT_TRUE(loaded->load(path, 0));
        ASSERT_EQ(loaded->getSpectrum(), channels) << "the file holds the channels the case is about";
    }

    struct Case
    {
        const std::string& path;
        double opacity;
        QColor colour;
    };
    const Case cases[] = {
        {greyPath, 1.0, QColor(100, 100, 100, 255)},
        {greyPath, 0.5, QColor(100, 100, 100, 128)},
        {greyAlphaPath, 1.0, QColor(200, 200, 200, 128)},
        {greyAlphaPath, 0.5, QColor(200, 200, 200, 64)},
    };
    for (const auto& c : cases)
        for (const char* method : {"Tiles", "Stretch", "Fill", "Fit"}) {
            const QImage texture = textureOf(c.path, method, QSizeF(80, 40), c.opacity, 50.0);
            ASSERT_FALSE(texture.isNull()) << c.path << " " << method;
            EXPECT_TRUE(pixelIs(texture, texture.width() / 2, texture.height() / 2, c.colour, 2))
                << c.path << " " << method << " at " << c.opacity;
        }

    // Painted over white, the grey shows through the brush.
    const auto brush = MTextureBrush::Create();
    brush->getImageFile()->setValue(greyPath);
    brush->getResizeMethod()->setValue("Stretch");
    const QImage painted = paintShape(40, 20, brush->getBrush(QSizeF(40, 20), nullptr), QPen(Qt::NoPen));
    EXPECT_TRUE(pixelIs(painted, 20, 10, QColor(100, 100, 100), 2));
}

TEST(TextureBrush, TilesAndBoxesBelowOnePixelFillNothing)
{
    const std::string picture = stripedPicture(200, 100);
    const std::string drawing = stripedDrawing(200, 100);
    struct Case
    {
        const char* method;
        QSizeF box;
        double tileSize;
    };
    const Case cases[] = {
        {"Tiles", {400, 300}, 0.0}, // no tile at all
        {"Tiles", {5, 300}, 10.0},  // a tile half a pixel wide
        {"Tiles", {15, 300}, 10.0}, // 1.5 wide, so less than one pixel high
        {"Stretch", {0.5, 300}, 10.0}, {"Fill", {300, 0.9}, 10.0}, {"Fit", {0, 0}, 10.0},
    };
    for (const std::string& path : {picture, drawing})
        for (const auto& c : cases) {
            const auto brush = MTextureBrush::Create();
            brush->getImageFile()->setValue(path);
            brush->getResizeMethod()->setValue(c.method);
            brush->getTextureSize()->setValue(c.tileSize);
            EXPECT_EQ(brush->getBrush(c.box, nullptr).style(), Qt::NoBrush)
                << path << " " << c.method << " " << c.box.width() << "x" << c.box.height();
        }
    // A tile of one pixel is still made.
    EXPECT_EQ(textureOf(picture, "Tiles", QSizeF(20, 300), 1.0, 10.0).size(), QSize(2, 1));
    // A drawing without a view box has no proportions to keep.
    ASSERT_TRUE(writeText(scratchPath("no-box.svg"), "<svg xmlns='http://www.w3.org/2000/svg'/>"));
    EXPECT_TRUE(textureOf(scratchPath("no-box.svg"), "Fit", QSizeF(40, 40)).isNull());
}

// A file that is there but gives no texture fills nothing, and every frame's task hears why, naming the
// file: a drawing refused for a number beyond the range of numbers, as the vector object refuses it, one
// that holds no drawing, what is no regular file, and a picture that cannot be read. A missing file and a
// texture that is drawn say nothing.
TEST(TextureBrush, AFileThatGivesNoTextureIsToldToEveryFrameNamingIt)
{
    const std::string refused = scratchPath("refused-texture.svg");
    ASSERT_TRUE(writeText(refused, "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 20 20'>"
                                   "<rect width='20' height='20' fill='#ff0000'/>"
                                   "<path d='M 1e39 1e39 a 5 5 0 0 1 10 10 z'/></svg>"));
    const std::string page = scratchPath("page.svg");
    ASSERT_TRUE(writeText(page, "<html><body/></html>"));
    const std::string folder = scratchPath("folder.svg");
    std::filesystem::create_directories(folder);
    // A picture cut inside its header.
    const std::string whole = stripedPicture(40, 40);
    std::ifstream in(whole, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    const std::string damaged = scratchPath("cut-in-its-header.png");
    ASSERT_TRUE(writeText(damaged, bytes.substr(0, 30)));
    const auto read = MImage::Create();
    ASSERT_FALSE(read->load(damaged, 0));
    const std::string unread = read->messages().firstError();
    ASSERT_NE(unread.find("\"" + damaged + "\""), std::string::npos) << unread;

    const std::vector<int> white{255, 255, 255};
    struct Case
    {
        std::string file;
        std::vector<std::string> warnings;
    };
    const Case cases[] = {
        {refused,
         {"\"" + refused + "\": SVG handling error : \"a coordinate is out of the range of numbers\""}},
        {page, {"\"" + page + "\": SVG handling error : \"the file holds no SVG drawing\""}},
        {folder, {"\"" + folder + "\": SVG handling error : \"the file is no regular file\""}},
        {damaged, {unread}},
        {scratchPath("missing.svg"), {}},
        {scratchPath("missing.png"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        for (int frame = 0; frame < 2; ++frame) {
            const auto image = makeImage(40, 40, 4, 255.0f);
            const auto task = paintTextured(c.file, image);
            EXPECT_EQ(rgbAt(image, 25, 20), white);
            EXPECT_EQ(task->getWarningsValue(), c.warnings);
        }
    }
    // The stripes, drawn or pictured, fill the rectangle without a word: blue in its third quarter.
    for (const std::string& file : {stripedDrawing(40, 40), whole}) {
        const auto image = makeImage(40, 40, 4, 255.0f);
        const auto task = paintTextured(file, image);
        EXPECT_EQ(rgbAt(image, 25, 20), (std::vector<int>{0, 0, 255})) << file;
        EXPECT_TRUE(task->getWarningsValue().empty()) << file;
    }
}

// A drawing finds the pictures it refers to beside it, wherever the program was started.
TEST(TextureBrush, ADrawingFindsThePicturesItRefersToBesideIt)
{
    const QImage texture = textureOf(drawingOfAPictureBesideIt(), "Stretch", QSizeF(16, 16));
    ASSERT_EQ(texture.size(), QSize(16, 16));
    EXPECT_TRUE(pixelIs(texture, 8, 8, QColor(255, 0, 0), 2));
}
