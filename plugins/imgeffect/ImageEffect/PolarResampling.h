#pragma once

// Centred, circular work made straight: an image resampled so that its columns run along the radius and its
// rows along the angle about a centre, and back, with an effect's pass run on it in between; and the maps of
// the distance to one point.
//
// The centre is given as fractions of the width and height (0.5, 0.5 is the middle). Column x of the polar
// image stands for the radius R·(x / W)^L, R the distance from the centre to the farthest corner, and row y
// for the angle y·2π / H from the positive x axis towards positive y. Points outside the image take the
// nearest edge sample.

#include "ImageEffect/EffectFrame.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace NImage {

using NMedia::ToolkitImage;

// The absolute positions a picture of width × height is sampled at into its polar form, for rows y0 … y1 − 1.
ToolkitImage toPolarField(int width, int height, float cx, float cy, int exponent, int y0, int y1);
// The same for the way back from the polar form.
ToolkitImage fromPolarField(int width, int height, float cx, float cy, int exponent, int y0, int y1);
// The positions of row y of those two fields, width of them into each of xs and ys.
void toPolarRow(int width, int height, float cx, float cy, int exponent, int y, float* xs, float* ys);
void fromPolarRow(int width, int height, float cx, float cy, int exponent, int y, float* xs, float* ys);
// The positions fromPolarRow gives columns x0 ... x1 - 1 of row y, x1 - x0 of them into each of xs and ys.
void fromPolarSpan(int width, int height, float cx, float cy, int exponent, int x0, int x1, int y, float* xs,
                   float* ys);

// The positions toPolarRow gives, a point at a time, for work that needs only some of them: the same to the
// last bit, with the radius of each column and the angle of each row worked out once.
class PolarPoints
{
public:
    PolarPoints(int width, int height, float cx, float cy, int exponent);
    // The position of column x of row y (0 <= x < width, 0 <= y < height).
    void at(int x, int y, float& px, float& py) const;

private:
    int m_width;
    int m_height;
    double m_centreX;
    double m_centreY;
    std::vector<double> m_radial;
    std::vector<double> m_cosine;
    std::vector<double> m_sine;
};

// The frame's picture resampled into polar form about the centre with the exponent level (as toPolarField
// places it), the pass run on those planes of their own, and the picture resampled back from what the pass
// left: for work along the radius (the polar rows) or the angle (its columns). False when interrupted.
bool inPolarForm(EffectFrame& frame, const Centre& centre, int level,
                 const std::function<bool(FramePlanes& polar)>& pass);

// width x height, one channel: the squared distance to the pixel at the centre fractions (held inside the
// image), stretched to 0 ... 1; a single pixel gives 0.
ToolkitImage makePointDistanceMap(uint64_t width, uint64_t height, float cx, float cy);

// The Euclidean distance of the pixels to the pixel (column, row) a row at a time, the same to the last bit
// as the toolkit's distance transform of an image whose only zero lies there: the squared distances along a
// row of width pixels to the column, and from them the distances of the row dy rows below the point (above
// for a negative dy) into out.
std::vector<long long> squaredDistancesAlongRow(int width, int column);
void pointDistanceRow(const std::vector<long long>& across, int dy, float* out);

} // namespace NImage
