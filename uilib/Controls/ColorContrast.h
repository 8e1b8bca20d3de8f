#pragma once

#include <QColor>

// How well one colour reads on another, by the WCAG 2 definitions: the relative luminance of an sRGB
// colour and the contrast ratio (L1 + 0.05) / (L2 + 0.05) of two of them, from 1 (none) to 21 (black on
// white). Alpha is not looked at.
class ColorContrast
{
public:
    ColorContrast() = delete;

    static double luminance(const QColor& colour);
    static double ratio(const QColor& first, const QColor& second);
    // The colour itself when it has the ratio against the background; else the colour mixed towards white
    // (on a dark background) or black (on a light one) just enough to have it, so that it keeps its hue;
    // white or black itself when no mix has it.
    static QColor readableOn(const QColor& colour, const QColor& background, double wanted);
};
