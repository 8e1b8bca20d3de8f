// The exponential blur of Qt images and the fixed-decimal text.

#include "ImagePaint/ExpBlurImage.h"
#include "ImagePaint/ToFixedString.h"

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
