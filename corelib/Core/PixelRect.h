#pragma once

#include <algorithm>
#include <cstdint>

namespace NCore {

// A rectangle of whole pixels: the columns x … x + width − 1 and the rows y … y + height − 1. A side of 0
// or less holds no pixel; every empty rectangle counts as the same.
struct PixelRect
{
    int64_t x = 0;
    int64_t y = 0;
    int64_t width = 0;
    int64_t height = 0;

    bool empty() const { return width <= 0 || height <= 0; }
    // One past the last column and row.
    int64_t right() const { return x + width; }
    int64_t bottom() const { return y + height; }
    int64_t area() const { return empty() ? 0 : width * height; }

    bool operator==(const PixelRect& o) const
    {
        return (empty() && o.empty()) || (x == o.x && y == o.y && width == o.width && height == o.height);
    }
    bool operator!=(const PixelRect& o) const { return !(*this == o); }

    // Every pixel of other is one of these; the empty rectangle lies in any.
    bool contains(const PixelRect& o) const
    {
        return o.empty() ||
               (!empty() && o.x >= x && o.y >= y && o.right() <= right() && o.bottom() <= bottom());
    }
    PixelRect intersected(const PixelRect& o) const
    {
        const int64_t left = std::max(x, o.x);
        const int64_t top = std::max(y, o.y);
        const int64_t r = std::min(right(), o.right());
        const int64_t b = std::min(bottom(), o.bottom());
        if (r <= left || b <= top)
            return PixelRect();
        return PixelRect{left, top, r - left, b - top};
    }
    // The smallest rectangle that holds both.
    PixelRect united(const PixelRect& o) const
    {
        if (empty())
            return o;
        if (o.empty())
            return *this;
        const int64_t left = std::min(x, o.x);
        const int64_t top = std::min(y, o.y);
        return PixelRect{left, top, std::max(right(), o.right()) - left,
                         std::max(bottom(), o.bottom()) - top};
    }
    // Grown by the margins on each side (negative margins shrink it); an empty rectangle stays empty.
    PixelRect expanded(int64_t left, int64_t top, int64_t rightMargin, int64_t bottomMargin) const
    {
        if (empty())
            return PixelRect();
        return PixelRect{x - left, y - top, width + left + rightMargin, height + top + bottomMargin};
    }
    PixelRect expanded(int64_t margin) const { return expanded(margin, margin, margin, margin); }
    PixelRect translated(int64_t dx, int64_t dy) const { return PixelRect{x + dx, y + dy, width, height}; }
};

} // namespace NCore
