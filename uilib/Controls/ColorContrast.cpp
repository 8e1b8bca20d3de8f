/*
 * Computes contrast from linearised channels and, for a colour that reads badly, searches for the
 * smallest shift towards white or black that reaches the wanted ratio. readableOn tests each
 * candidate from mixed with ratio, which rests on luminance and linear.
 */
#include "Controls/ColorContrast.h"

#include <algorithm>
#include <cmath>

namespace {

double linear(double channel)
{
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

QColor mixed(const QColor& from, const QColor& to, double share)
{
    // A share of 0.25 from 0.2 to 1 gives 0.4.
    auto channel = [share](double a, double b) { return a + (b - a) * share; };
    return QColor::fromRgbF(float(channel(from.redF(), to.redF())),
                            float(channel(from.greenF(), to.greenF())),
                            float(channel(from.blueF(), to.blueF())), from.alphaF());
}

} // namespace

double ColorContrast::luminance(const QColor& colour)
{
    const QColor rgb = colour.toRgb();
    return 0.2126 * linear(rgb.redF()) + 0.7152 * linear(rgb.greenF()) + 0.0722 * linear(rgb.blueF());
}

double ColorContrast::ratio(const QColor& first, const QColor& second)
{
    const double a = luminance(first);
    const double b = luminance(second);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor ColorContrast::readableOn(const QColor& colour, const QColor& background, double wanted)
{
    if (ratio(colour, background) >= wanted)
        return colour;
    // The luminance whose contrast with white equals the one with black: below it white reads better.
    const QColor target = luminance(background) < 0.179 ? QColor(Qt::white) : QColor(Qt::black);
    double low = 0;
    double high = 1;
    // Halves the range 16 times, to 1/65536. high is a share that passed or the untested 1, so
    // high and not low is returned.
    for (int step = 0; step < 16; ++step) {
        const double middle = (low + high) / 2;
        (ratio(mixed(colour, target, middle), background) >= wanted ? high : low) = middle;
    }
    return mixed(colour, target, high);
}
