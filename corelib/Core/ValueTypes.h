#pragma once

#include <cstdint>
#include <string>
#include <tuple>

namespace NCore {

// The library's text and item index types, as container notifications and the signals that carry them
// name them.
using String = std::string;
using Index = uint64_t;

// Plain value structures held by the value scalars and passed by value through the parameter, curve and
// product interfaces. Comparisons exist so that these values can serve as ordered keys; components() lists
// the members in the order they compare, for code that compares them otherwise (bit by bit).

// Channels on the 0 to 255 scale, held as doubles and never clamped; a new colour is opaque black.
struct RGBColor
{
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 255;

    auto components() const { return std::tie(red, green, blue, alpha); }
    bool operator==(const RGBColor& o) const { return components() == o.components(); }
    bool operator!=(const RGBColor& o) const { return !(*this == o); }
    bool operator<(const RGBColor& o) const { return components() < o.components(); }
};

struct Rectangle
{
    double x = 0;
    double y = 0;
    double width = 0;
    double height = 0;

    auto components() const { return std::tie(x, y, width, height); }
    bool operator==(const Rectangle& o) const { return components() == o.components(); }
    bool operator!=(const Rectangle& o) const { return !(*this == o); }
    bool operator<(const Rectangle& o) const { return components() < o.components(); }
};

struct Point2D
{
    double x = 0;
    double y = 0;

    auto components() const { return std::tie(x, y); }
    bool operator==(const Point2D& o) const { return components() == o.components(); }
    bool operator!=(const Point2D& o) const { return !(*this == o); }
    bool operator<(const Point2D& o) const { return components() < o.components(); }
};

struct Point3D
{
    double x = 0;
    double y = 0;
    double z = 0;

    auto components() const { return std::tie(x, y, z); }
    bool operator==(const Point3D& o) const { return components() == o.components(); }
    bool operator!=(const Point3D& o) const { return !(*this == o); }
    bool operator<(const Point3D& o) const { return components() < o.components(); }
};

// Declared minor first, but written and compared major first: code that fills one by position must
// mind the order.
struct Version
{
    int32_t minor = 0;
    int32_t major = 0;
    int32_t patch = 0;

    auto components() const { return std::tie(major, minor, patch); }
    bool operator==(const Version& o) const { return components() == o.components(); }
    bool operator!=(const Version& o) const { return !(*this == o); }
    bool operator<(const Version& o) const { return components() < o.components(); }
};

} // namespace NCore
