/*
 * Chains libvips operations into one fixed stack of effects on a rectangular part of a larger
 * frame. vipsStack drives the chain: it builds one image of each pixel's place in the whole frame,
 * then passes the picture through brightness, hue, optional blur and sharpening, vignette, border,
 * lettering and mask. The steps that depend on position share that image or subtract the part's
 * origin, so a part gets the same geometry it would have inside the full frame. Each helper joins
 * its calls with &&, so the first failure ends the chain and returns false.
 */
#include "tools/VipsStack.h"

#include <vips/vips.h>

#include <cmath>

namespace ZavrekBench {

namespace {

// The pixels' places in the frame, as floats: band 0 the column, band 1 the row.
bool placesOf(VipsImage* like, const VipsStack& stack, VipsRef& out)
{
    VipsRef places;
    VipsRef floats;
    const double scale[2] = {1.0, 1.0};
    // vips_xyz counts from 0 at the part's own corner; adding the part's origin turns that into
    // frame places. With stack.x = 100, the leftmost column reads 100.
    const double offset[2] = {double(stack.x), double(stack.y)};
    return vips_xyz(places.out(), vips_image_get_width(like), vips_image_get_height(like), nullptr) == 0 &&
           vips_cast_float(places.get(), floats.out(), nullptr) == 0 &&
           vips_linear(floats.get(), out.out(), scale, offset, 2, nullptr) == 0;
}

// The sum of the squares of (place - centre) / radius along the two axes: below 1 inside the ellipse.
bool ellipseOf(VipsImage* places, double cx, double cy, double rx, double ry, VipsRef& out)
{
    const double scale[2] = {1.0 / rx, 1.0 / ry};
    // (place - centre) / radius is written as place * scale + offset so that one vips_linear does
    // both bands. With cx = rx = 500, place 750 gives 1.5 - 1 = 0.5, squared 0.25. Both radii must
    // be non-zero.
    const double offset[2] = {-cx / rx, -cy / ry};
    VipsRef scaled;
    VipsRef squares;
    VipsRef x;
    VipsRef y;
    return vips_linear(places, scaled.out(), scale, offset, 2, nullptr) == 0 &&
           vips_multiply(scaled.get(), scaled.get(), squares.out(), nullptr) == 0 &&
           vips_extract_band(squares.get(), x.out(), 0, nullptr) == 0 &&
           vips_extract_band(squares.get(), y.out(), 1, nullptr) == 0 &&
           vips_add(x.get(), y.get(), out.out(), nullptr) == 0;
}

// Turns the hue by adding degrees to the third band of LCh, leaving lightness and chroma as they
// are. The source space is named in both conversions, so neither rests on how the image is tagged.
bool hueTurned(VipsImage* in, VipsRef& out, double hue)
{
    VipsRef lch;
    VipsRef turned;
    const double scale[3] = {1.0, 1.0, 1.0};
    const double offset[3] = {0.0, 0.0, hue};
    return vips_colourspace(in, lch.out(), VIPS_INTERPRETATION_LCH, "source_space", VIPS_INTERPRETATION_sRGB,
                            nullptr) == 0 &&
           vips_linear(lch.get(), turned.out(), scale, offset, 3, nullptr) == 0 &&
           vips_colourspace(turned.get(), out.out(), VIPS_INTERPRETATION_sRGB, "source_space",
                            VIPS_INTERPRETATION_LCH, nullptr) == 0;
}

// Darkened outside an ellipse of 0.7 of the frame's sides: times exp(-(d / sigma)^2 / 2).
bool vignetted(VipsImage* in, VipsImage* places, const VipsStack& stack, VipsRef& out)
{
    // The factor sqrt(2) moves the halving in the exponent into the radius, so ellipseOf already
    // yields d^2 / (2 sigma^2). For a frame 1000 wide sigma is 350 and sx about 495; at the middle
    // of the left side the sum is 250000 / 245000 = 1.02, and the weight exp(-1.02) is about 0.36.
    const double sx = 0.7 * stack.frameWidth / 2.0 * std::sqrt(2.0);
    const double sy = 0.7 * stack.frameHeight / 2.0 * std::sqrt(2.0);
    VipsRef distance;
    VipsRef negative;
    VipsRef weight;
    // The weight has a single band, which vips_multiply applies to every band of the picture.
    return ellipseOf(places, stack.frameWidth / 2.0, stack.frameHeight / 2.0, sx, sy, distance) &&
           vips_linear1(distance.get(), negative.out(), -1.0, 0.0, nullptr) == 0 &&
           vips_math(negative.get(), weight.out(), VIPS_OPERATION_MATH_EXP, nullptr) == 0 &&
           vips_multiply(in, weight.get(), out.out(), nullptr) == 0;
}

// A band of 5 % of the frame's width along its sides, in black.
bool bordered(VipsImage* in, VipsImage* places, const VipsStack& stack, VipsRef& out)
{
    // Taken from the width for all four sides, so the border is equally thick everywhere. In a
    // 1000 x 600 frame it is 50: columns 0 to 49 and 950 to 999, rows 0 to 49 and 550 to 599. A
    // part lying wholly inside these gets no black.
    const double band = 0.05 * stack.frameWidth;
    VipsRef x;
    VipsRef y;
    VipsRef left;
    VipsRef right;
    VipsRef top;
    VipsRef bottom;
    VipsRef across;
    VipsRef down;
    VipsRef edge;
    VipsRef black;
    const double zero[3] = {0.0, 0.0, 0.0};
    return vips_extract_band(places, x.out(), 0, nullptr) == 0 &&
           vips_extract_band(places, y.out(), 1, nullptr) == 0 &&
           vips_relational_const1(x.get(), left.out(), VIPS_OPERATION_RELATIONAL_LESS, band, nullptr) == 0 &&
           vips_relational_const1(x.get(), right.out(), VIPS_OPERATION_RELATIONAL_MOREEQ,
                                  stack.frameWidth - band, nullptr) == 0 &&
           vips_relational_const1(y.get(), top.out(), VIPS_OPERATION_RELATIONAL_LESS, band, nullptr) == 0 &&
           vips_relational_const1(y.get(), bottom.out(), VIPS_OPERATION_RELATIONAL_MOREEQ,
                                  stack.frameHeight - band, nullptr) == 0 &&
           vips_orimage(left.get(), right.get(), across.out(), nullptr) == 0 &&
           vips_orimage(top.get(), bottom.get(), down.out(), nullptr) == 0 &&
           vips_orimage(across.get(), down.get(), edge.out(), nullptr) == 0 &&
           vips_ifthenelse(edge.get(), (black = VipsRef(vips_image_new_from_image(in, zero, 3))).get(), in,
                           out.out(), nullptr) == 0;
}

// The words in white at the frame's middle, a tenth of its height tall, blended by their coverage.
bool written(VipsImage* in, const VipsStack& stack, VipsRef& out)
{
    VipsRef words;
    VipsRef placed;
    const double white[3] = {255.0, 255.0, 255.0};
    VipsRef colour(vips_image_new_from_image(in, white, 3));
    if (vips_text(words.out(), "TARNE", "height", stack.frameHeight / 10, "dpi", 300, nullptr) != 0)
        return false;
    // The words are centred in the frame by their rendered size, then shifted into the part's
    // coordinates. Frame 1000 wide, words 200, part at x = 300: 400 - 300 = 100. The result is
    // negative when the words begin before the part.
    const int left = (stack.frameWidth - vips_image_get_width(words.get())) / 2 - stack.x;
    const int top = (stack.frameHeight - vips_image_get_height(words.get())) / 2 - stack.y;
    // Words wholly beside the part leave it as it is.
    if (left >= vips_image_get_width(in) || top >= vips_image_get_height(in) ||
        left + vips_image_get_width(words.get()) <= 0 || top + vips_image_get_height(words.get()) <= 0)
        return vips_copy(in, out.out(), nullptr) == 0;
    // The embedding fills the surroundings with 0, which the blend reads as no coverage, so the
    // picture stays unchanged there; 255 gives full white and values between mix the two.
    return vips_embed(words.get(), placed.out(), left, top, vips_image_get_width(in),
                      vips_image_get_height(in), nullptr) == 0 &&
           vips_ifthenelse(placed.get(), colour.get(), in, out.out(), "blend", TRUE, nullptr) == 0;
}

// Nothing kept outside the ellipse inscribed in the frame.
bool masked(VipsImage* in, VipsImage* places, const VipsStack& stack, VipsRef& out)
{
    VipsRef distance;
    VipsRef inside;
    const double zero[3] = {0.0, 0.0, 0.0};
    VipsRef none(vips_image_new_from_image(in, zero, 3));
    // The comparison is strict, so a place exactly on the ellipse turns black. In a 1000 x 600
    // frame, place (0, 300) sums to 1 and is dropped, while (1, 300) gives about 0.996 and is
    // kept.
    return ellipseOf(places, stack.frameWidth / 2.0, stack.frameHeight / 2.0, stack.frameWidth / 2.0,
                     stack.frameHeight / 2.0, distance) &&
           vips_relational_const1(distance.get(), inside.out(), VIPS_OPERATION_RELATIONAL_LESS, 1.0,
                                  nullptr) == 0 &&
           vips_ifthenelse(inside.get(), in, none.get(), out.out(), nullptr) == 0;
}

} // namespace

// Only the last step writes to out. libvips computes lazily, so success mainly means that the
// pipeline was built; most pixel work happens when the caller evaluates the result.
bool vipsStack(VipsImage* in, VipsRef& out, const VipsStack& stack)
{
    VipsRef places;
    VipsRef brightened;
    VipsRef turned;
    VipsRef blurred;
    VipsRef sharpened;
    VipsRef darkened;
    VipsRef framed;
    VipsRef lettered;
    if (!placesOf(in, stack, places) ||
        !VipsOps::linearClamped(in, brightened, 1.0, stack.brightness * 2.55) ||
        !hueTurned(brightened.get(), turned, stack.hue))
        return false;
    // smooth and sharp only point at the image to go on with; the VipsRef locals own it. A skipped
    // step therefore passes its input on without a copy.
    VipsImage* smooth = turned.get();
    if (stack.sigma > 0.0) {
        if (!VipsOps::gaussianInRange(turned.get(), blurred, stack.sigma))
            return false;
        smooth = blurred.get();
    }
    VipsImage* sharp = smooth;
    if (stack.sharpenAmount > 0.0) {
        if (!VipsOps::unsharpMask(smooth, sharpened, stack.sharpenSigma, stack.sharpenAmount))
            return false;
        sharp = sharpened.get();
    }
    return vignetted(sharp, places.get(), stack, darkened) &&
           bordered(darkened.get(), places.get(), stack, framed) && written(framed.get(), stack, lettered) &&
           masked(lettered.get(), places.get(), stack, out);
}

// The rectangle must lie within the picture, or libvips reports an error and this returns false.
bool vipsArea(VipsImage* in, VipsRef& out, int x, int y, int width, int height)
{
    return vips_extract_area(in, out.out(), x, y, width, height, nullptr) == 0;
}

} // namespace ZavrekBench
