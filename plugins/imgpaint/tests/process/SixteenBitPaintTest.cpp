// A 16-bit picture stays 16-bit under every painted object: what an object does not draw on keeps every
// value it holds, and what it draws on is blended in floats. The reference of a drawing laid over the
// picture comes from the same object drawn over two plain pictures, transparent black and opaque white:
// laid over a picture p (premultiplied), a drawing leaves d + k·p, and those two give d and k.

#include "PaintTestSupport.h"

#include "ImagePaint/FramePainting.h"
#include "ImagePaint/MSolidBrush.h"
#include "ImagePaint/MSolidPen.h"
#include "ImagePaint/OImageAreaSelector.h"
#include "ImagePaint/OImageCanvasFill.h"
#include "ImagePaint/OImageEllipse.h"
#include "ImagePaint/OImageEllipseBorder.h"
#include "ImagePaint/OImageParticleGenerator.h"
#include "ImagePaint/OImageRectBorder.h"
#include "ImagePaint/OImageRectangle.h"
#include "ImagePaint/OImageText.h"
#include "ImagePaint/OImageVector.h"
#include "ImagePaint/QImageConversion.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QPainterPath>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>

using namespace NImage;
using namespace PaintTest;
using NProcess::MOperation;

namespace {

// A photograph as a 16-bit file holds it: smooth light with a fine grain, every sample a step of 16 bits,
// most of them between the steps of 8 bits; opaque.
MImage::Shared photograph(int width, int height, int channels)
{
    return makeImage(width, height, channels, [&](int x, int y, int c) {
        if (c == 3)
            return 255.0f;
        const double light =
            40.0 + 150.0 * x / width + 40.0 * std::sin(y / 9.0 + c) + 3.0 * ((x * 7 + y * 3) % 5);
        const long step = std::lround(std::clamp(light, 0.0, 255.0) * 257.0);
        return static_cast<float>(static_cast<double>(step) / 257.0);
    });
}

bool onEightBitGrid(float value)
{
    return value == std::trunc(value);
}

std::string svgFile()
{
    const std::string path = scratchPath("sixteen-bit.svg");
    EXPECT_TRUE(writeText(path, "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 40 40'>"
                                "<circle cx='20' cy='20' r='15' fill='#2a9d8f' fill-opacity='0.7' "
                                "stroke='#e76f51' stroke-width='4'/></svg>"));
    return path;
}

struct Painted
{
    const char* name;
    std::function<MOperation::Shared()> make;
    // Laid over the picture (source-over and cuts), as the reference from the two plain pictures assumes.
    bool over = true;
};

std::vector<Painted> paintedObjects()
{
    return {
        {"small text",
         [] {
             const auto text = placed<OImageText>(70, 40, 60, 18);
             text->getText()->setValue("<p style=\"font-size:9pt; color:#c83c1e\">Tarne 16</p>");
             return text;
         }},
        {"text in another blend",
         [] {
             const auto text = placed<OImageText>(60, 80, 80, 30);
             text->getText()->setValue("<p style=\"font-size:14pt; color:#3050e0\"><b>Wq</b></p>");
             text->getBlend()->setValue("Multiply");
             return text;
         },
         false},
        {"rectangle",
         [] {
             const auto rectangle = placed<OImageRectangle>(110, 70, 50, 34);
             rectangle->getRotate()->setValue(25.0);
             rectangle->getOpacity()->setValue(0.6);
             solidFill(rectangle->getFill(), NCore::RGBColor{40, 120, 220, 255});
             return rectangle;
         }},
        {"ellipse",
         [] {
             const auto ellipse = placed<OImageEllipse>(40, 90, 40, 26);
             solidFill(ellipse->getFill(), NCore::RGBColor{250, 200, 20, 255}, 0.63);
             return ellipse;
         }},
        {"rectangle border",
         [] {
             const auto border = OImageRectBorder::Create();
             solidFill(border->getFill(), NCore::RGBColor{200, 30, 60, 255}, 0.8);
             border->getOuterRoundness()->setValue(20.0);
             return border;
         }},
        {"circular border",
         [] {
             const auto border = OImageEllipseBorder::Create();
             solidFill(border->getFill(), NCore::RGBColor{20, 20, 30, 255});
             return border;
         }},
        {"vector",
         [] {
             const auto vector = placed<OImageVector>(120, 40, 40, 40);
             vector->getVectorFile()->setValue(svgFile());
             vector->getRotate()->setValue(10.0);
             return vector;
         }},
        {"particles",
         [] {
             const auto particles = OImageParticleGenerator::Create();
             particles->getDensity()->setValue(12);
             particles->getSizeMin()->setValue(5.0);
             particles->getSizeMax()->setValue(10.0);
             particles->getSeed()->setValue(1234);
             return particles;
         }},
        {"canvas fill",
         [] {
             const auto fill = OImageCanvasFill::Create();
             solidFill(fill->getBackground(), NCore::RGBColor{90, 160, 60, 255}, 0.4);
             return fill;
         }},
    };
}

MImage::Shared paintedOver(const Painted& object, const MImage::Shared& picture)
{
    const auto operation = object.make();
    const auto task = paintTask(operation, picture);
    EXPECT_TRUE(task->execute()) << object.name;
    EXPECT_TRUE(task->getErrorsValue().empty()) << object.name;
    const auto output = MImage::Cast(task->getOutputObject());
    return output && output->getImage() ? output : picture;
}

} // namespace

TEST(SixteenBitPaint, EveryPaintedObjectKeepsWhatItDoesNotCoverAndBlendsWhatItCoversInFloats)
{
    const int width = 160;
    const int height = 120;
    for (const Painted& object : paintedObjects()) {
        SCOPED_TRACE(object.name);
        const auto source = photograph(width, height, 4);
        const auto result = paintedOver(object, photograph(width, height, 4));
        const auto drawn = paintedOver(object, makeImage(width, height, 4, 0.0f));
        const auto white = paintedOver(object, makeImage(width, height, 4, 255.0f));
        const auto& s = pixelsOf(source);
        const auto& r = pixelsOf(result);
        const auto& d = pixelsOf(drawn);
        const auto& w = pixelsOf(white);
        ASSERT_EQ(r.spectrum(), 4);
        int untouched = 0;
        int covered = 0;
        int changed = 0;
        int offGrid = 0;
        int wrong = 0;
        double worst = 0.0;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x) {
                // What stays of the picture under the drawing, as a fraction of it.
                const float kept = (w(x, y, 0, 3) - d(x, y, 0, 3)) / 255.0f;
                const bool reached = !(kept == 1.0f && d(x, y, 0, 3) == 0.0f);
                for (int c = 0; c < 4; ++c) {
                    if (!onEightBitGrid(r(x, y, 0, c)))
                        ++offGrid;
                    if (r(x, y, 0, c) != s(x, y, 0, c))
                        ++changed;
                }
                if (!reached) {
                    ++untouched;
                    if (std::memcmp(&r(x, y, 0, 0), &s(x, y, 0, 0), sizeof(float)) != 0 ||
                        std::memcmp(&r(x, y, 0, 1), &s(x, y, 0, 1), sizeof(float)) != 0 ||
                        std::memcmp(&r(x, y, 0, 2), &s(x, y, 0, 2), sizeof(float)) != 0 ||
                        r(x, y, 0, 3) != 255.0f)
                        ++wrong;
                    continue;
                }
                ++covered;
                if (!object.over)
                    continue;
                for (int c = 0; c < 4; ++c) {
                    const double expected = premultipliedAt(d, x, y, c) + kept * premultipliedAt(s, x, y, c);
                    worst = std::max(worst, std::abs(premultipliedAt(r, x, y, c) - expected));
                }
            }
        EXPECT_EQ(wrong, 0) << "of " << untouched << " pixels the object does not reach";
        EXPECT_GT(covered, 0);
        EXPECT_GT(changed, 0) << "the object drew nothing";
        // The picture's grain stays off the 8-bit grid wherever it shows.
        EXPECT_GT(offGrid, width * height) << "the frame went onto the 8-bit grid";
        // Laid over in floats: within a hundredth of a step of 8 bits.
        EXPECT_LT(worst, 0.01) << "over " << covered << " pixels drawn on";
    }
}

TEST(SixteenBitPaint, APictureWithoutAlphaKeepsItsColourWhereNothingIsDrawn)
{
    // Borders and the fill give the picture an alpha channel; elsewhere its three channels stay as they were.
    for (const Painted& object : paintedObjects()) {
        SCOPED_TRACE(object.name);
        const auto source = photograph(150, 100, 3);
        const auto result = paintedOver(object, photograph(150, 100, 3));
        const auto drawn = paintedOver(object, makeImage(150, 100, 4, 0.0f));
        const auto white = paintedOver(object, makeImage(150, 100, 4, 255.0f));
        const auto& s = pixelsOf(source);
        const auto& r = pixelsOf(result);
        ASSERT_GE(r.spectrum(), 3);
        int untouched = 0;
        int wrong = 0;
        cimg_forXY(s, x, y)
        {
            if (pixelsOf(drawn)(x, y, 0, 3) != 0.0f || pixelsOf(white)(x, y, 0, 3) != 255.0f)
                continue;
            ++untouched;
            for (int c = 0; c < 3; ++c)
                if (std::memcmp(&r(x, y, 0, c), &s(x, y, 0, c), sizeof(float)) != 0)
                    ++wrong;
        }
        // The fill reaches every pixel.
        EXPECT_TRUE(untouched > 0 || std::string(object.name) == "canvas fill");
        EXPECT_EQ(wrong, 0) << "of " << untouched << " pixels the object does not reach";
    }
}

TEST(SixteenBitPaint, AnAreaCutsItsPartOfThePictureOutAndBackInFloats)
{
    const auto source = photograph(120, 90, 4);
    for (const double turn : {0.0, 30.0}) {
        SCOPED_TRACE(turn);
        const auto area = placed<OImageAreaSelector>(60, 45, 50, 30);
        area->getRotate()->setValue(turn);
        const auto result = photograph(120, 90, 4);
        ASSERT_TRUE(paintTask(area, result)->execute());
        const auto& s = pixelsOf(source);
        const auto& r = pixelsOf(result);
        int inside = 0;
        int moved = 0;
        double worst = 0.0;
        cimg_forXYC(s, x, y, c)
        {
            const bool near = std::abs(x - 60) < 40 && std::abs(y - 45) < 40;
            if (!near) {
                if (std::memcmp(&r(x, y, 0, c), &s(x, y, 0, c), sizeof(float)) != 0)
                    ++moved;
                continue;
            }
            // Unturned, the cut-out lands on the pixels it came from; turned, on new ones, resampled.
            if (turn == 0.0 && std::abs(x - 60) < 24 && std::abs(y - 45) < 14) {
                ++inside;
                worst = std::max(worst, double(std::abs(r(x, y, 0, c) - s(x, y, 0, c))));
            }
        }
        EXPECT_EQ(moved, 0) << "samples changed far from the area";
        if (turn == 0.0) {
            EXPECT_GT(inside, 0);
            EXPECT_LT(worst, 0.001) << "the cut-out kept its 16-bit values";
        }
    }
}

TEST(SixteenBitPaint, ATiledPaintingIsTheOneOfTheWholeAndSkipsWhatItDoesNotReach)
{
    // A band round the picture outlined by a pen, antialiased, painted in tiles of 7 pixels on several
    // threads, in one tile, and in the tiles the band reaches alone: the same floats to the bit.
    QPainterPath band;
    band.addRoundedRect(QRectF(0, 0, 90, 64), 12, 12);
    band.addEllipse(QRectF(9, 8, 70, 46));
    std::atomic<int> painted{0};
    const auto paint = [&](QPainter& painter, const QRect&) {
        ++painted;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(10, 200, 90, 140), 3.0));
        painter.setBrush(QColor(220, 40, 20, 180));
        painter.drawPath(FramePainting::ownCopy(band));
    };
    const auto whole = photograph(90, 64, 4);
    ASSERT_TRUE(FramePainting::paint(whole, QRect(0, 0, 90, 64), paint, {}, 1000));
    for (const int side : {7, 64}) {
        SCOPED_TRACE(side);
        painted = 0;
        const auto tiled = photograph(90, 64, 4);
        ASSERT_TRUE(FramePainting::paint(tiled, QRect(-5, -5, 200, 200), paint, {{band, 3.0}}, side));
        const auto& a = pixelsOf(whole);
        const auto& b = pixelsOf(tiled);
        EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * sizeof(float)), 0);
        if (side == 7) {
            EXPECT_LT(painted.load(), 13 * 10) << "the tiles inside the band's hole are left";
        }
    }
    // A reach of nothing paints nothing; a buffer without pixels, or of more channels than a Qt image
    // holds, is refused.
    painted = 0;
    const auto untouched = photograph(90, 64, 4);
    ASSERT_TRUE(FramePainting::paint(untouched, QRect(0, 0, 90, 64), paint, {{QPainterPath(), 3.0}}, 7));
    EXPECT_EQ(painted.load(), 0);
    EXPECT_FALSE(FramePainting::paint(MImage::Create(), QRect(0, 0, 4, 4), paint));
    EXPECT_FALSE(FramePainting::paint(makeImage(4, 4, 5, 0.0f), QRect(0, 0, 4, 4), paint));
}

TEST(SixteenBitPaint, TileImagesBringBackOnlyWhatWasDrawnOnAndThatIn16Bits)
{
    // Values between the steps of 8 bits, past both ends, no number and -0, in rows of odd widths.
    const float values[] = {0.0f,   17.0f / 257.0f, 100.3f, 127.5f, 254.75f,
                            255.0f, 300.0f,         -4.0f,  -0.0f,  std::numeric_limits<float>::quiet_NaN(),
                            0.25f};
    const int count = static_cast<int>(std::size(values));
    for (const int channels : {1, 2, 3, 4}) {
        SCOPED_TRACE(channels);
        const auto buffer = makeImage(count, 3, channels, [&](int x, int y, int c) {
            const bool alpha = c == channels - 1 && channels % 2 == 0;
            return alpha && y == 2 ? 127.5f : values[(x + y + c) % count];
        });
        const auto original = makeImage(count, 3, channels, 0.0f);
        pixelsOf(original) = pixelsOf(buffer);
        QImage tile(count - 2, 3, TileFormat);
        ASSERT_TRUE(imageAreaToQImage(buffer, tile, QPoint(1, 0)));
        const QImage filled = tile.copy();
        QPainter painter(&tile);
        // Three pixels of a row, and a whole row of the tile, four pixels at a time.
        painter.fillRect(QRect(2, 1, 3, 1), QColor(200, 100, 50));
        painter.fillRect(QRect(0, 2, tile.width(), 1), QColor(200, 100, 50));
        painter.end();
        ASSERT_TRUE(qImageChangesIntoImage(tile, buffer, QPoint(1, 0), &filled));
        const auto& got = pixelsOf(buffer);
        const auto& was = pixelsOf(original);
        cimg_forXYC(got, x, y, c)
        {
            const bool drawn = (y == 1 && x >= 3 && x < 6) || (y == 2 && x >= 1 && x < count - 1);
            if (!drawn) {
                EXPECT_EQ(std::memcmp(&got(x, y, 0, c), &was(x, y, 0, c), sizeof(float)), 0) << x << "," << y;
                continue;
            }
            EXPECT_NEAR(got(x, y, 0, c), drawnValue(QColor(200, 100, 50), channels, c), 0.01f)
                << x << "," << c;
        }
        // A 16-bit sample reads into the tile as that sample (the buffer's column 1, the tile's first), and a
        // tile lying outside the buffer is refused.
        if (channels == 3) {
            EXPECT_EQ(reinterpret_cast<const uint16_t*>(filled.constScanLine(0))[0], 17)
                << "the sample of 16 bits";
        }
        EXPECT_FALSE(imageAreaToQImage(buffer, tile, QPoint(3, 0)));
        EXPECT_FALSE(qImageChangesIntoImage(tile, buffer, QPoint(3, 0), &filled));
    }
}

TEST(SixteenBitPaint, PicturesOfATextAndABorderOverA16BitPhotograph)
{
    // Pictures for a person to look at, written only when asked for: 16-bit PNG files.
    const QString folder = qEnvironmentVariable("ZAVREK_PAINT_PICTURES");
    if (folder.isEmpty() || !QDir().mkpath(folder))
        GTEST_SKIP() << "ZAVREK_PAINT_PICTURES names no folder";
    for (const Painted& object : paintedObjects()) {
        const auto result = paintedOver(object, photograph(160, 120, 4));
        std::string name = object.name;
        std::replace(name.begin(), name.end(), ' ', '-');
        EXPECT_TRUE(result->save(folder.toStdString() + "/" + name + ".png", NMedia::Bits16)) << name;
    }
    const auto text = placed<OImageText>(80, 60, 120, 40);
    text->getText()->setValue("<p style=\"font-size:20pt; color:#ffffff\"><b>Zavrek</b></p>");
    const auto border = OImageRectBorder::Create();
    solidFill(border->getFill(), NCore::RGBColor{20, 20, 30, 255});
    const auto picture = photograph(160, 120, 4);
    ASSERT_TRUE(paintTask(border, picture)->execute());
    ASSERT_TRUE(paintTask(text, picture)->execute());
    EXPECT_TRUE(picture->save(folder.toStdString() + "/text-and-border.png", NMedia::Bits16));
}
