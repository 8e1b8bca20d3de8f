// The exponential blur of Qt images, the fixed-decimal text, the fit scale, turned pictures, the
// conversions between image buffers and Qt images, and pictures laid into frames from their file's samples.

#include "ImagePaint/ExpBlurImage.h"
#include "ImagePaint/FrameOver.h"
#include "ImagePaint/PaintUtilities.h"
#include "ImagePaint/QImageConversion.h"
#include "ImagePaint/ToFixedString.h"
#include "Media/CompactFrame.h"
#include "PaintTestSupport.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include <gtest/gtest.h>

#include <clocale>

using namespace NImage;

namespace {

QImage spot(int width, int height, QRgb background, int x, int y, QRgb colour)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(background);
    image.setPixel(x, y, colour);
    return image;
}

// A buffer of count pixels by two rows: row 0 of first(x, channel), row 1 of second(x, channel).
template <class First, class Second>
NMedia::MImage::Shared twoRows(int count, int channels, First first, Second second)
{
    const auto buffer = PaintTest::makeImage(count, 2, channels, 0.0f);
    auto& pixels = PaintTest::pixelsOf(buffer);
    for (int x = 0; x < count; ++x)
        for (int c = 0; c < channels; ++c) {
            pixels(x, 0, 0, c) = first(x, c);
            pixels(x, 1, 0, c) = second(x, c);
        }
    return buffer;
}

} // namespace

TEST(ExpBlurImage, SmallRadiiAndUniformPicturesChangeNothing)
{
    const QImage original = spot(9, 7, qRgba(10, 20, 30, 40), 4, 3, qRgba(250, 0, 100, 255));
    QImage image = original;
    expBlurImage(image, 0.5f);
    EXPECT_EQ(image, original);
    QImage uniform(12, 5, QImage::Format_ARGB32);
    uniform.fill(qRgba(90, 180, 45, 200));
    const QImage before = uniform;
    expBlurImage(uniform, 10.0f);
    EXPECT_EQ(uniform, before);
    QImage null;
    expBlurImage(null, 3.0f);
    EXPECT_TRUE(null.isNull());
}

TEST(ExpBlurImage, ASpotSpreadsAlongRowsAndColumnsInEveryChannel)
{
    QImage image = spot(21, 21, qRgba(0, 0, 0, 0), 10, 10, qRgba(255, 255, 255, 255));
    expBlurImage(image, 3.0f);
    const QRgb centre = image.pixel(10, 10);
    EXPECT_LT(qRed(centre), 255);
    EXPECT_GT(qRed(centre), qRed(image.pixel(12, 10)));
    EXPECT_GT(qRed(image.pixel(12, 10)), 0);
    EXPECT_EQ(qAlpha(image.pixel(12, 10)), qRed(image.pixel(12, 10))) << "alpha is blurred like the colours";
    // Nearly symmetric: the backward run follows the forward one.
    EXPECT_NEAR(qRed(image.pixel(8, 10)), qRed(image.pixel(12, 10)), 2);
    EXPECT_NEAR(qRed(image.pixel(10, 8)), qRed(image.pixel(10, 12)), 2);

    // A one-pixel-wide picture is changed by the column run alone, and its last row too.
    QImage column = spot(1, 9, qRgba(0, 0, 0, 0), 0, 8, qRgba(200, 200, 200, 200));
    expBlurImage(column, 2.0f);
    EXPECT_GT(qRed(column.pixel(0, 7)), 0);
    EXPECT_LT(qRed(column.pixel(0, 8)), 200);
}

TEST(ToFixedString, GivesExactlyTheDecimalsAskedInAnyLocale)
{
    const std::pair<std::pair<float, int>, const char*> cases[] = {
        {{2.8f, 1}, "2.8"}, {{50.0f, 1}, "50.0"},  {{0.004f, 1}, "0.0"},
        {{3.25f, 0}, "3"},  {{-1.5f, 2}, "-1.50"},
    };
    const char* previous = std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    for (const auto& c : cases)
        EXPECT_EQ(toFixedString(c.first.first, c.first.second), c.second);
    std::setlocale(LC_NUMERIC, previous ? "C" : "C");
}

TEST(FitScale, KeepsTheProportionsAndDividesByNothing)
{
    const double infinity = std::numeric_limits<double>::infinity();
    const struct
    {
        QSizeF target;
        QSizeF content;
        double scale;
    } cases[] = {
        {{300, 300}, {200, 100}, 1.5}, {{300, 300}, {100, 200}, 1.5},
        {{300, 300}, {300, 300}, 1.0}, {{100, 40}, {200, 200}, 0.2},
        {{300, 300}, {0, 100}, 1.0},   {{300, 300}, {100, 0}, 1.0},
        {{300, 300}, {-5, 10}, 1.0},   {{infinity, infinity}, {100, 100}, 1.0},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(fitScale(c.target, c.content), c.scale)
            << c.content.width() << "x" << c.content.height();
}

TEST(DrawRotatedImage, TurnsAboutTheImageCentreUnlessTheAngleIsNearlyZero)
{
    // Red on the left half, blue on the right.
    QImage picture(200, 100, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            picture.setPixel(x, y, qRgb(255, 0, 0));
    const auto drawn = [&](double angle, bool& turned) {
        QImage canvas(400, 400, QImage::Format_ARGB32);
        canvas.fill(Qt::transparent);
        QPainter painter(&canvas);
        painter.translate(100, 100);
        EXPECT_TRUE(drawRotatedImage(painter, picture, angle));
        turned = painter.transform().m12() != 0.0;
        return canvas;
    };
    bool turned = true;
    const QImage flat = drawn(0.0005, turned);
    EXPECT_FALSE(turned);
    EXPECT_EQ(flat.pixel(150, 150), qRgb(255, 0, 0));
    EXPECT_EQ(flat.pixel(250, 150), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(flat.pixel(150, 250)), 0);

    // A quarter turn about (100, 50) stands the picture upright over x 150..250, y 50..250, red on top;
    // the painter keeps the turn.
    const QImage upright = drawn(90.0, turned);
    EXPECT_TRUE(turned);
    EXPECT_EQ(upright.pixel(200, 100), qRgb(255, 0, 0));
    EXPECT_EQ(upright.pixel(200, 200), qRgb(0, 0, 255));
    EXPECT_EQ(qAlpha(upright.pixel(120, 100)), 0);
    EXPECT_EQ(qAlpha(upright.pixel(280, 200)), 0);
    EXPECT_EQ(qAlpha(upright.pixel(200, 40)), 0);
}

TEST(QImageConversion, BuffersBecomeBytesTruncatedAndClampedInEveryChannelCount)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float infinity = std::numeric_limits<float>::infinity();
    // Value, byte: fractions are cut off, what lies outside 0..255 or is no number is clamped.
    const std::pair<float, int> values[] = {
        {-3.0f, 0},    {nan, 0},          {0.0f, 0},      {0.49999997f, 0}, {0.5f, 0},        {1.5f, 1},
        {2.5f, 2},     {127.49999f, 127}, {127.5f, 127},  {254.5f, 254},    {254.9999f, 254}, {255.0f, 255},
        {300.0f, 255}, {infinity, 255},   {-infinity, 0}, {1e-30f, 0},
    };
    const int count = static_cast<int>(std::size(values));
    for (const int channels : {1, 2, 3, 4}) {
        SCOPED_TRACE(channels);
        // The second row tells the channels apart.
        const auto buffer = twoRows(
            count, channels, [&](int x, int) { return values[x].first; },
            [](int x, int c) { return static_cast<float>(10 * c + x); });
        QImage qimage(count, 2, QImage::Format_ARGB32);
        ASSERT_TRUE(imageToQImage(buffer, qimage));
        for (int x = 0; x < count; ++x) {
            const int byte = values[x].second;
            const bool withAlpha = channels == 2 || channels == 4;
            EXPECT_EQ(qimage.pixel(x, 0), qRgba(byte, byte, byte, withAlpha ? byte : 255)) << x;
            const int g = channels < 3 ? x : 10 + x;
            const int b = channels < 3 ? x : 20 + x;
            const int a = channels == 2 ? 10 + x : (channels == 4 ? 30 + x : 255);
            EXPECT_EQ(qimage.pixel(x, 1), qRgba(x, g, b, a)) << x;
        }
        // And back: colour, grey as the mean, alpha where the buffer has a channel for it.
        const auto back = PaintTest::makeImage(count, 2, channels, -1.0f);
        ASSERT_TRUE(qImageIntoImage(qimage, back));
        for (int x = 0; x < count; ++x)
            for (int c = 0; c < channels; ++c) {
                const QRgb pixel = qimage.pixel(x, 1);
                const float expected =
                    channels < 3 && c == 0
                        ? static_cast<float>(qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3.0f
                        : static_cast<float>(c == channels - 1 && channels % 2 == 0
                                                 ? qAlpha(pixel)
                                                 : (c == 0   ? qRed(pixel)
                                                    : c == 1 ? qGreen(pixel)
                                                             : qBlue(pixel)));
                EXPECT_EQ(PaintTest::pixelsOf(back)(x, 1, 0, c), expected) << x << "," << c;
            }
    }
    // Cutting in place leaves what a trip through a Qt image leaves, to the bit, in every channel count;
    // inside the region the values stay as they were.
    for (const int channels : {1, 2, 3, 4, 5}) {
        SCOPED_TRACE(channels);
        const auto tripped = PaintTest::makeImage(count, 3, channels, 0.0f);
        auto& pixels = PaintTest::pixelsOf(tripped);
        cimg_forXYC(pixels, x, y, c) pixels(x, y, 0, c) = values[(x + y + c) % count].first;
        pixels(0, 0, 0, 0) = -0.0f;
        const auto rounded = PaintTest::makeImage(count, 3, channels, 0.0f);
        PaintTest::pixelsOf(rounded) = pixels;
        QImage qimage(count, 3, QImage::Format_ARGB32);
        ASSERT_TRUE(imageToQImage(tripped, qimage));
        ASSERT_TRUE(qImageIntoImage(qimage, tripped));
        const QRect kept(3, 1, 6, 1);
        ASSERT_TRUE(roundOutside(rounded, kept));
        cimg_forXYC(pixels, x, y, c)
        {
            const float got = PaintTest::pixelsOf(rounded)(x, y, 0, c);
            const float want = kept.contains(x, y) ? values[(x + y + c) % count].first : pixels(x, y, 0, c);
            EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0) << x << "," << y << "," << c << ": " << got;
        }
    }
    // Sizes that differ are refused; a buffer of another size is made anew at the Qt image's size.
    QImage small(3, 3, QImage::Format_ARGB32);
    small.fill(qRgba(1, 2, 3, 4));
    EXPECT_FALSE(imageToQImage(PaintTest::makeImage(2, 3, 3, 0.0f), small));
    const auto remade = PaintTest::makeImage(5, 1, 3, 0.0f);
    ASSERT_TRUE(qImageToImage(small, remade));
    EXPECT_EQ(PaintTest::pixelsOf(remade).width(), 3);
    EXPECT_EQ(PaintTest::pixelsOf(remade).spectrum(), 4);
    EXPECT_EQ(PaintTest::pixelsOf(remade)(2, 2, 0, 3), 4.0f);
}

TEST(QImageConversion, DeepQtImagesKeepFloatsAndWriteBackOnlyWhatWasDrawn)
{
    const float infinity = std::numeric_limits<float>::infinity();
    // Values between the steps of 8 bits, past both ends, no number and -0.
    const float values[] = {0.0f,
                            0.25f,
                            100.3f,
                            127.5f,
                            254.75f,
                            255.0f,
                            300.0f,
                            -4.0f,
                            -0.0f,
                            infinity,
                            std::numeric_limits<float>::quiet_NaN()};
    const int count = static_cast<int>(std::size(values));
    for (const int channels : {1, 2, 3, 4}) {
        SCOPED_TRACE(channels);
        // The second row: a colour of its own a channel, half transparent where there is alpha.
        const auto buffer = twoRows(
            count, channels, [&](int x, int) { return values[x]; },
            [&](int x, int c) {
                return (c == channels - 1 && channels % 2 == 0) ? 127.5f : 10.5f + 60.0f * c + x;
            });
        auto& pixels = PaintTest::pixelsOf(buffer);
        for (const QImage::Format format : {QImage::Format_RGBA32FPx4, DeepFormat}) {
            SCOPED_TRACE(format);
            QImage qimage(count, 2, format);
            ASSERT_TRUE(imageToQImage(buffer, qimage));
            EXPECT_EQ(qimage.format(), format) << "a deep Qt image stays deep";
            const auto back = PaintTest::makeImage(count, 2, channels, -1.0f);
            ASSERT_TRUE(qImageIntoImage(qimage, back));
            for (int x = 0; x < count; ++x) {
                // Clamped to 0 to 255, what is no number 0; a transparent pixel has no colour left in a
                // premultiplied image.
                const float value = std::isnan(values[x]) ? 0.0f : std::clamp(values[x], 0.0f, 255.0f);
                const bool lost = format == DeepFormat && (channels == 2 || channels == 4) && value == 0.0f;
                for (int c = 0; c < channels; ++c) {
                    const bool alpha = c == channels - 1 && channels % 2 == 0;
                    EXPECT_NEAR(PaintTest::pixelsOf(back)(x, 0, 0, c), lost && !alpha ? 0.0f : value, 1e-3f)
                        << x << "," << c;
                    EXPECT_NEAR(PaintTest::pixelsOf(back)(x, 1, 0, c), pixels(x, 1, 0, c), 1e-3f)
                        << x << "," << c;
                }
            }
        }
        // Written back, a deep drawing changes the pixels drawn on alone: the others keep their values to
        // the bit, past the ends, no number and colour under no alpha included.
        QImage drawing(count, 2, DeepFormat);
        ASSERT_TRUE(imageToQImage(buffer, drawing));
        QPainter painter(&drawing);
        painter.fillRect(QRect(2, 1, 3, 1), QColor(200, 100, 50));
        painter.end();
        const auto original = PaintTest::makeImage(count, 2, channels, 0.0f);
        PaintTest::pixelsOf(original) = pixels;
        EXPECT_FALSE(
            qImageChangesIntoImage(QImage(count, 2, QImage::Format_ARGB32), buffer, QRect(0, 0, count, 2)));
        ASSERT_TRUE(qImageChangesIntoImage(drawing, buffer, drawing.rect()));
        cimg_forXYC(pixels, x, y, c)
        {
            const bool drawn = y == 1 && x >= 2 && x < 5;
            const float got = pixels(x, y, 0, c);
            if (!drawn) {
                const float want = PaintTest::pixelsOf(original)(x, y, 0, c);
                EXPECT_EQ(std::memcmp(&got, &want, sizeof got), 0)
                    << x << "," << y << "," << c << ": " << got;
                continue;
            }
            EXPECT_NEAR(got, PaintTest::drawnValue(QColor(200, 100, 50), channels, c), 1e-3f)
                << x << "," << c;
        }
    }
    // The visible part of a deep image is where its alpha is above 0.
    QImage deep(6, 4, DeepFormat);
    deep.fill(Qt::transparent);
    deep.setPixelColor(4, 1, QColor::fromRgbF(0.1f, 0.2f, 0.3f, 0.0001f));
    deep.setPixelColor(1, 2, QColor(10, 20, 30, 255));
    EXPECT_EQ(opaqueRect(deep), QRect(QPoint(1, 1), QPoint(4, 2)));
}

// A picture held in its file's samples is laid into a frame as the floats made from them would be drawn:
// cut by the area and the frame, moved, mirrored top to bottom, in 8 and 16 bits, into frames with and
// without alpha; any picture the straight copy does not serve (grey, with alpha) is left to the draw.
TEST(FrameOver, APictureInItsFilesSamplesLaysAsItsFloatsDraw)
{
    struct Case
    {
        const char* name;
        int channels;
        bool wide;
        int frameChannels;
        QPoint at;
        QRect area;
        bool mirrorY;
        bool laid;
    };
    const Case cases[] = {
        {"colour into a frame with alpha", 3, false, 4, {-3, -2}, {0, 0, 40, 30}, false, true},
        {"cut by the area", 3, false, 4, {5, 4}, {6, 3, 20, 11}, false, true},
        {"mirrored, 16 bits", 3, true, 4, {-1, 7}, {0, 0, 40, 30}, true, true},
        {"into a colour frame", 3, false, 3, {2, -5}, {0, 0, 40, 30}, false, true},
        {"beyond the frame", 3, false, 4, {60, 0}, {0, 0, 40, 30}, false, true},
        {"grey", 1, false, 4, {0, 0}, {0, 0, 40, 30}, false, false},
        {"with alpha", 4, false, 4, {0, 0}, {0, 0, 40, 30}, false, false},
    };
    for (const Case& c : cases) {
        const auto picture = PaintTest::makeImage(33, 21, c.channels, 0.0f);
        auto& values = PaintTest::pixelsOf(picture);
        for (std::size_t i = 0; i < values.size(); ++i) {
            const unsigned sample = unsigned(i * 2654435761u >> 7);
            values.data()[i] = c.wide ? float(sample % 65536) * (255.0f / 65535.0f) : float(sample % 256);
        }
        const auto samples = NMedia::CompactFrame::pack(*picture);
        ASSERT_TRUE(samples) << c.name;
        const auto frameOf = [&] {
            const auto frame = PaintTest::makeImage(40, 30, c.frameChannels, 0.0f);
            auto& pixels = PaintTest::pixelsOf(frame);
            for (std::size_t i = 0; i < pixels.size(); ++i)
                pixels.data()[i] = float(i % 97);
            return frame;
        };
        const auto drawn = frameOf();
        const auto laid = frameOf();
        FrameOver::draw(PaintTest::pixelsOf(picture), PaintTest::pixelsOf(drawn), c.at, c.area, 1.0f, false,
                        c.mirrorY);
        EXPECT_EQ(FrameOver::laySamples(*samples, PaintTest::pixelsOf(laid), c.at, c.area, c.mirrorY), c.laid)
            << c.name;
        const auto untouched = frameOf();
        const auto& expected = c.laid ? PaintTest::pixelsOf(drawn) : PaintTest::pixelsOf(untouched);
        const auto& got = PaintTest::pixelsOf(laid);
        EXPECT_TRUE(std::equal(got.data(), got.data() + got.size(), expected.data())) << c.name;
    }
}
