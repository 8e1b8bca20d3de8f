#include "ImageEffect/PolarResampling.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace NImage {

namespace {

constexpr double kPi = 3.141592653589793;

// Keeps a sampling coordinate near the image: the warp takes the edge for anything outside anyway, and an
// infinite coordinate could not be turned into a pixel index.
float nearImage(double coordinate, int side)
{
    if (!(coordinate > -1.0))
        return -1.0f;
    return static_cast<float>(std::min(coordinate, double(side)));
}

double farthestCorner(double cx, double cy, int width, int height)
{
    const double dx = std::max(cx, double(width) - cx);
    const double dy = std::max(cy, double(height) - cy);
    return std::sqrt(dx * dx + dy * dy);
}

double integerPower(double base, int exponent)
{
    unsigned bits = static_cast<unsigned>(std::abs(exponent));
    double result = 1.0;
    while (bits) {
        if (bits & 1u)
            result *= base;
        base *= base;
        bits >>= 1u;
    }
    return exponent < 0 ? 1.0 / result : result;
}

} // namespace

namespace {

// The position of a point of the polar image: radial the radius of its column, cosine and sine those of the
// angle of its row.
inline void polarPoint(double radial, double cosine, double sine, double centreX, double centreY, int width,
                       int height, float& x, float& y)
{
    x = nearImage(radial * cosine + centreX, width);
    y = nearImage(radial * sine + centreY, height);
}

double rowAngle(int y, int height)
{
    return (y * 2.0) * kPi / height;
}

} // namespace

void toPolarRow(int width, int height, float cx, float cy, int exponent, int y, float* xs, float* ys)
{
    const double centreX = double(cx) * width;
    const double centreY = double(cy) * height;
    const double radius = std::trunc(farthestCorner(centreX, centreY, width, height));
    const double theta = rowAngle(y, height);
    const double cosine = std::cos(theta);
    const double sine = std::sin(theta);
    for (int x = 0; x < width; ++x)
        polarPoint(radius * integerPower(double(x) / width, exponent), cosine, sine, centreX, centreY, width,
                   height, xs[x], ys[x]);
}

void fromPolarRow(int width, int height, float cx, float cy, int exponent, int y, float* xs, float* ys)
{
    fromPolarSpan(width, height, cx, cy, exponent, 0, width, y, xs, ys);
}

void fromPolarSpan(int width, int height, float cx, float cy, int exponent, int x0, int x1, int y, float* xs,
                   float* ys)
{
    const double centreX = double(cx) * width;
    const double centreY = double(cy) * height;
    const double radius = farthestCorner(centreX, centreY, width, height);
    // An exponent of 0 flattens the radius axis to one column; its inverse is taken as the plain one.
    const double inverse = exponent == 0 ? 1.0 : 1.0 / exponent;
    const double dy = y - centreY;
    for (int x = x0; x < x1; ++x) {
        const double dx = x - centreX;
        const double distance = std::sqrt(dx * dx + dy * dy) / radius;
        // The power of 1 is the distance itself, to the last bit.
        xs[x - x0] = nearImage((inverse == 1.0 ? distance : std::pow(distance, inverse)) * width, width);
        const double a = std::atan2(dy, dx) * height / 6.283185307179586 + height;
        ys[x - x0] = nearImage(a - std::floor(a / height) * height, height);
    }
}

PolarPoints::PolarPoints(int width, int height, float cx, float cy, int exponent)
    : m_width(width), m_height(height), m_centreX(double(cx) * width), m_centreY(double(cy) * height)
{
    const double radius = std::trunc(farthestCorner(m_centreX, m_centreY, width, height));
    m_radial.resize(static_cast<std::size_t>(std::max(0, width)));
    for (int x = 0; x < width; ++x)
        m_radial[static_cast<std::size_t>(x)] = radius * integerPower(double(x) / width, exponent);
    m_cosine.resize(static_cast<std::size_t>(std::max(0, height)));
    m_sine.resize(m_cosine.size());
    for (int y = 0; y < height; ++y) {
        const double theta = rowAngle(y, height);
        m_cosine[static_cast<std::size_t>(y)] = std::cos(theta);
        m_sine[static_cast<std::size_t>(y)] = std::sin(theta);
    }
}

void PolarPoints::at(int x, int y, float& px, float& py) const
{
    const auto row = static_cast<std::size_t>(y);
    polarPoint(m_radial[static_cast<std::size_t>(x)], m_cosine[row], m_sine[row], m_centreX, m_centreY,
               m_width, m_height, px, py);
}

namespace {

using PolarRow = void (*)(int, int, float, float, int, int, float*, float*);

ToolkitImage polarField(PolarRow row, int width, int height, float cx, float cy, int exponent, int y0, int y1)
{
    ToolkitImage field(width, y1 - y0, 1, 2);
    for (int y = y0; y < y1; ++y)
        row(width, height, cx, cy, exponent, y, field.data(0, y - y0, 0, 0), field.data(0, y - y0, 0, 1));
    return field;
}

} // namespace

ToolkitImage toPolarField(int width, int height, float cx, float cy, int exponent, int y0, int y1)
{
    return polarField(toPolarRow, width, height, cx, cy, exponent, y0, y1);
}

ToolkitImage fromPolarField(int width, int height, float cx, float cy, int exponent, int y0, int y1)
{
    return polarField(fromPolarRow, width, height, cx, cy, exponent, y0, y1);
}

bool inPolarForm(EffectFrame& frame, const Centre& centre, int level,
                 const std::function<bool(FramePlanes& polar)>& pass)
{
    const int width = frame.width();
    const int height = frame.height();
    FramePlanes& picture = frame.picture();
    FramePlanes polar = frame.newPlanes();
    return frame.warpRows(frame.toolkitPicture(), polar,
                          [&](int y0, int y1) {
                              return toPolarField(width, height, centre.x, centre.y, level, y0, y1);
                          }) &&
           pass(polar) && frame.warpRows(polar.storage(), picture, [&](int y0, int y1) {
               return fromPolarField(width, height, centre.x, centre.y, level, y0, y1);
           });
}

ToolkitImage makePointDistanceMap(uint64_t width, uint64_t height, float cx, float cy)
{
    if (width == 0 || height == 0)
        return ToolkitImage();
    ToolkitImage map(static_cast<unsigned>(width), static_cast<unsigned>(height), 1, 1, 0.0f);
    const auto inside = [](float product, uint64_t side) {
        const double cell = std::trunc(double(product));
        return static_cast<int>(std::max(0.0, std::min(cell, double(side - 1))));
    };
    map(inside(float(width) * cx, width), inside(float(height) * cy, height)) = 1.0f;
    map.distance(1.0f, 3);
    return map.normalize(0.0f, 1.0f);
}

std::vector<long long> squaredDistancesAlongRow(int width, int column)
{
    // The toolkit's transform works on whole squares: it keeps the squared distance along the row as a
    // float, adds the square along the column, and holds every pixel within its start value of 10^8 (a
    // distance of 10000). Each of these steps is kept, so that the distances are the same.
    std::vector<long long> across(static_cast<std::size_t>(std::max(0, width)));
    for (int x = 0; x < width; ++x) {
        const long long dx = x - column;
        across[static_cast<std::size_t>(x)] = static_cast<long long>(static_cast<float>(dx * dx));
    }
    return across;
}

void pointDistanceRow(const std::vector<long long>& across, int dy, float* out)
{
    constexpr long long kFarthest = 100000000;
    const long long squared = static_cast<long long>(dy) * dy;
    const std::size_t width = across.size();
    for (std::size_t x = 0; x < width; ++x)
        out[x] = std::sqrt(static_cast<float>(std::min(squared + across[x], kFarthest)));
}

} // namespace NImage
