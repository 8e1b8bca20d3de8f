// The pattern, shape and texture brushes: the tile or picture each gives, checked by its pixels.

#include "PaintTestSupport.h"

#include "Command/MFileFilter.h"
#include "ImagePaint/MPatternBrush.h"
#include "ImagePaint/MShapeBrush.h"
#include "ImagePaint/MTextureBrush.h"
#include "Process/ApplicationServices.h"
#include "Reflection/MString.h"

#include <QPainter>

#include <gtest/gtest.h>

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
