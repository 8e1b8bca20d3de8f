// The WCAG measure of how well one colour reads on another, and the nearest readable colour of a hue.

#include "Controls/ColorContrast.h"

#include <gtest/gtest.h>

TEST(ColorContrast, LuminanceAndRatioFollowTheWcagFormulas)
{
    EXPECT_DOUBLE_EQ(ColorContrast::luminance(Qt::black), 0.0);
    EXPECT_DOUBLE_EQ(ColorContrast::luminance(Qt::white), 1.0);
    EXPECT_NEAR(ColorContrast::ratio(Qt::black, Qt::white), 21.0, 1e-9);
    EXPECT_NEAR(ColorContrast::ratio(Qt::white, Qt::black), 21.0, 1e-9) << "the order does not count";
    EXPECT_NEAR(ColorContrast::ratio(QColor("#777777"), QColor("#777777")), 1.0, 1e-9);
    // Pairs of the dark style, as the WCAG formula gives them to two places.
    struct Pair
    {
        const char* ink;
        const char* background;
        double ratio;
    };
    for (const Pair& pair : {Pair{"#b1b1b1", "#323232", 5.98}, Pair{"#404040", "#323232", 1.24},
                             Pair{"#808080", "#323232", 3.25}, Pair{"#a0cc2f", "#323232", 6.82},
                             Pair{"#010101", "#a0cc2f", 11.11}, Pair{"#4c6a0d", "#fafafa", 5.96}})
        EXPECT_NEAR(ColorContrast::ratio(QColor(pair.ink), QColor(pair.background)), pair.ratio, 0.005)
            << pair.ink << " on " << pair.background;
}

TEST(ColorContrast, AColourTooCloseToItsBackgroundIsMixedAwayFromItJustEnough)
{
    const QColor dark("#333333");
    const QColor light("#fafafa");
    // Readable already: kept.
    EXPECT_EQ(ColorContrast::readableOn(QColor("#a0cc2f"), dark, 3.0), QColor("#a0cc2f"));
    // Too dark on the dark background: lightened to the ratio, not far past it.
    const QColor purple = ColorContrast::readableOn(QColor(128, 0, 128), dark, 3.0);
    EXPECT_GE(ColorContrast::ratio(purple, dark), 3.0);
    EXPECT_LT(ColorContrast::ratio(purple, dark), 3.1);
    EXPECT_GT(purple.red(), purple.green()) << "still a purple";
    // Too light on a light background: darkened.
    const QColor yellow = ColorContrast::readableOn(QColor(255, 255, 0), light, 4.5);
    EXPECT_GE(ColorContrast::ratio(yellow, light), 4.5);
    EXPECT_LT(yellow.lightness(), QColor(255, 255, 0).lightness());
    // Beyond reach of any mix: as far as white goes.
    EXPECT_EQ(ColorContrast::readableOn(QColor(0, 0, 255), dark, 30.0).rgb(), QColor(Qt::white).rgb());
}
