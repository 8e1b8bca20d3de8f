#include "ImagePaint/QImageConversion.h"

#include "Core/BandSchedule.h"
#include "Media/Toolkit/ImageToolkit.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#include <xmmintrin.h>
#endif

namespace NImage {

namespace {

using NMedia::ToolkitImage;

// Clamped to 0..255 and truncated, as a whole float; NaN gives 0.
inline float wholeByte(float value)
{
    // NaN fails the comparison and becomes 0.
    const float low = value > 0.0f ? value : 0.0f;
    const float clamped = low < 255.0f ? low : 255.0f;
    return static_cast<float>(static_cast<int>(clamped));
}

inline uint32_t byteOf(float value)
{
    return static_cast<uint32_t>(wholeByte(value));
}

#if defined(__SSE2__)
// Four values at once, exactly as wholeByte: the frames are large and every painted object converts one.
inline __m128 wholeBytes(__m128 values)
{
    // The maximum answers its second operand when the first is NaN.
    const __m128 clamped = _mm_min_ps(_mm_max_ps(values, _mm_setzero_ps()), _mm_set1_ps(255.0f));
    return _mm_cvtepi32_ps(_mm_cvttps_epi32(clamped));
}
#endif

// Which channels of a buffer a Qt image's colour and alpha go to and come from.
struct ChannelLayout
{
    bool grey;
    int alpha; // -1: none
};

ChannelLayout layoutOf(const ToolkitImage& pixels)
{
    const int channels = pixels.spectrum();
    const bool grey = channels < 3;
    return {grey, channels == 2 ? 1 : (channels >= 4 ? 3 : -1)};
}

// Columns x0 to x1 (exclusive) of row y, from the buffer's planes into the Qt image's line.
void rowToQt(const ToolkitImage& pixels, const ChannelLayout& layout, int y, int x0, int x1, QRgb* line)
{
    const float* red = pixels.data(0, y, 0, 0);
    const float* green = layout.grey ? red : pixels.data(0, y, 0, 1);
    const float* blue = layout.grey ? red : pixels.data(0, y, 0, 2);
    const float* alpha = layout.alpha >= 0 ? pixels.data(0, y, 0, layout.alpha) : nullptr;
    int x = x0;
#if defined(__SSE2__)
    const __m128i opaque = _mm_set1_epi32(255);
    for (; x + 4 <= x1; x += 4) {
        const __m128i r = _mm_cvttps_epi32(wholeBytes(_mm_loadu_ps(red + x)));
        const __m128i g = _mm_cvttps_epi32(wholeBytes(_mm_loadu_ps(green + x)));
        const __m128i b = _mm_cvttps_epi32(wholeBytes(_mm_loadu_ps(blue + x)));
        const __m128i a = alpha ? _mm_cvttps_epi32(wholeBytes(_mm_loadu_ps(alpha + x))) : opaque;
        const __m128i pixel = _mm_or_si128(_mm_or_si128(_mm_slli_epi32(a, 24), _mm_slli_epi32(r, 16)),
                                           _mm_or_si128(_mm_slli_epi32(g, 8), b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + x), pixel);
    }
#endif
    for (; x < x1; ++x) {
        const uint32_t a = alpha ? byteOf(alpha[x]) : 255u;
        line[x] = (a << 24) | (byteOf(red[x]) << 16) | (byteOf(green[x]) << 8) | byteOf(blue[x]);
    }
}

// The same columns back from the line into the buffer's planes.
void rowFromQt(const QRgb* line, bool withAlpha, const ChannelLayout& layout, int y, int x0, int x1,
               ToolkitImage& pixels)
{
    if (layout.grey) {
        float* value = pixels.data(0, y, 0, 0);
        for (int x = x0; x < x1; ++x) {
            const QRgb pixel = line[x];
            value[x] = static_cast<float>(qRed(pixel) + qGreen(pixel) + qBlue(pixel)) / 3.0f;
        }
    } else {
        float* red = pixels.data(0, y, 0, 0);
        float* green = pixels.data(0, y, 0, 1);
        float* blue = pixels.data(0, y, 0, 2);
        for (int x = x0; x < x1; ++x) {
            const QRgb pixel = line[x];
            red[x] = static_cast<float>(qRed(pixel));
            green[x] = static_cast<float>(qGreen(pixel));
            blue[x] = static_cast<float>(qBlue(pixel));
        }
    }
    if (withAlpha && layout.alpha >= 0) {
        float* value = pixels.data(0, y, 0, layout.alpha);
        for (int x = x0; x < x1; ++x)
            value[x] = static_cast<float>(qAlpha(line[x]));
    }
}

// What a trip into a Qt image and back leaves of one run of values: whole values of 0 to 255. A frame that
// holds whole values already, as after the first painted object, is only read.
void roundRun(float* value, int count)
{
    int x = 0;
#if defined(__SSE2__)
    for (; x + 4 <= count; x += 4) {
        const __m128 original = _mm_loadu_ps(value + x);
        const __m128 rounded = wholeBytes(original);
        // Compared bit for bit, so that NaN and -0 are replaced as the scalar conversion replaces them.
        const __m128i same = _mm_cmpeq_epi32(_mm_castps_si128(rounded), _mm_castps_si128(original));
        if (_mm_movemask_epi8(same) != 0xFFFF)
            _mm_storeu_ps(value + x, rounded);
    }
#endif
    for (; x < count; ++x)
        value[x] = wholeByte(value[x]);
}

void roundRow(const ChannelLayout& layout, int y, int x0, int x1, ToolkitImage& pixels)
{
    if (x1 <= x0)
        return;
    const int colours = layout.grey ? 1 : 3;
    for (int c = 0; c < colours; ++c)
        roundRun(pixels.data(x0, y, 0, c), x1 - x0);
    if (layout.alpha >= 0)
        roundRun(pixels.data(x0, y, 0, layout.alpha), x1 - x0);
}

// The Qt image in 32-bit pixels, keeping whether it has alpha.
QImage wordImage(const QImage& qimage)
{
    if (qimage.depth() == 32)
        return qimage;
    return qimage.convertToFormat(qimage.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// The deep formats whose pixels the float rows read and write as they are.
bool isFloatFormat(QImage::Format format)
{
    return format == QImage::Format_RGBA32FPx4 || format == QImage::Format_RGBA32FPx4_Premultiplied;
}

// The Qt image in float pixels: itself when it holds them, else straight (not premultiplied) floats, an
// image without alpha opaque.
QImage floatImage(const QImage& qimage)
{
    if (isFloatFormat(qimage.format()))
        return qimage;
    return qimage.convertToFormat(QImage::Format_RGBA32FPx4);
}

// A buffer value as a float channel of 0 to 1: clamped to 0 to 255 first; NaN gives 0.
inline float unitOf(float value)
{
    const float low = value > 0.0f ? value : 0.0f;
    return (low < 255.0f ? low : 255.0f) / 255.0f;
}

// One pixel of a float Qt image: red, green, blue and alpha.
struct FloatPixel
{
    float red;
    float green;
    float blue;
    float alpha;

    // Within what the painter's own trips through other forms of a pixel move it by, far below a step of
    // 16 bits (1 / 65535): the painter may write a pixel back so without drawing on it.
    static constexpr float Unchanged = 1.0f / (1 << 20);

    bool isAbout(const FloatPixel& other) const
    {
        return std::abs(red - other.red) <= Unchanged && std::abs(green - other.green) <= Unchanged &&
               std::abs(blue - other.blue) <= Unchanged && std::abs(alpha - other.alpha) <= Unchanged;
    }
};

// The planes of one row of a buffer (a const one to read, another to write too): grey stands in for all
// three colours; no alpha is opaque.
template <class Image> struct PlaneRow
{
    using Value = std::conditional_t<std::is_const_v<Image>, const float, float>;
    Value* red;
    Value* green;
    Value* blue;
    Value* alpha;

    PlaneRow(Image& pixels, const ChannelLayout& layout, int y)
        : red(pixels.data(0, y, 0, 0)), green(layout.grey ? red : pixels.data(0, y, 0, 1)),
          blue(layout.grey ? red : pixels.data(0, y, 0, 2)),
          alpha(layout.alpha >= 0 ? pixels.data(0, y, 0, static_cast<unsigned>(layout.alpha)) : nullptr)
    {
    }
};

// The pixel x of the row as imageToQImage writes it into a float Qt image.
template <class Image> inline FloatPixel floatPixelOf(const PlaneRow<Image>& row, int x, bool premultiplied)
{
    const float red = unitOf(row.red[x]);
    const float green = unitOf(row.green[x]);
    const float blue = unitOf(row.blue[x]);
    const float alpha = row.alpha ? unitOf(row.alpha[x]) : 1.0f;
    if (!premultiplied)
        return {red, green, blue, alpha};
    return {red * alpha, green * alpha, blue * alpha, alpha};
}

#if defined(__SSE2__)
// Four pixels' channels apart, in the steps of floatPixelOf (the minimum and the maximum answer their second
// operand where the first is NaN, as its comparisons do): the same values.
struct FloatPixels
{
    __m128 red;
    __m128 green;
    __m128 blue;
    __m128 alpha;
};

inline __m128 unitsOf(const float* values)
{
    const __m128 low = _mm_max_ps(_mm_loadu_ps(values), _mm_setzero_ps());
    return _mm_div_ps(_mm_min_ps(low, _mm_set1_ps(255.0f)), _mm_set1_ps(255.0f));
}

template <class Image> inline FloatPixels floatPixelsOf(const PlaneRow<Image>& row, int x, bool premultiplied)
{
    FloatPixels pixels{unitsOf(row.red + x), unitsOf(row.green + x), unitsOf(row.blue + x),
                       row.alpha ? unitsOf(row.alpha + x) : _mm_set1_ps(1.0f)};
    if (premultiplied) {
        pixels.red = _mm_mul_ps(pixels.red, pixels.alpha);
        pixels.green = _mm_mul_ps(pixels.green, pixels.alpha);
        pixels.blue = _mm_mul_ps(pixels.blue, pixels.alpha);
    }
    return pixels;
}

// Four pixels of a float Qt image's line (red, green, blue, alpha each) as their channels apart.
inline FloatPixels floatPixelsAt(const float* line)
{
    FloatPixels pixels{_mm_loadu_ps(line), _mm_loadu_ps(line + 4), _mm_loadu_ps(line + 8),
                       _mm_loadu_ps(line + 12)};
    _MM_TRANSPOSE4_PS(pixels.red, pixels.green, pixels.blue, pixels.alpha);
    return pixels;
}
#endif

// Columns x0 to x1 (exclusive) of the buffer's row y, from its planes into the float Qt image's line, whose
// first pixel is the buffer's column lineStart.
void rowToFloats(const ToolkitImage& pixels, const ChannelLayout& layout, int y, int x0, int x1,
                 bool premultiplied, float* line, int lineStart)
{
    const PlaneRow<const ToolkitImage> row(pixels, layout, y);
    float* out = line + 4 * static_cast<ptrdiff_t>(x0 - lineStart);
    int x = x0;
#if defined(__SSE2__)
    // Four pixels at once: a painted object fills the whole part of the frame it may draw on.
    for (; x + 4 <= x1; x += 4, out += 16) {
        FloatPixels four = floatPixelsOf(row, x, premultiplied);
        _MM_TRANSPOSE4_PS(four.red, four.green, four.blue, four.alpha);
        _mm_storeu_ps(out, four.red);
        _mm_storeu_ps(out + 4, four.green);
        _mm_storeu_ps(out + 8, four.blue);
        _mm_storeu_ps(out + 12, four.alpha);
    }
#endif
    for (; x < x1; ++x, out += 4) {
        const FloatPixel pixel = floatPixelOf(row, x, premultiplied);
        out[0] = pixel.red;
        out[1] = pixel.green;
        out[2] = pixel.blue;
        out[3] = pixel.alpha;
    }
}

// A float Qt image's pixel into the buffer's planes of its row, the colour no longer premultiplied where it
// was, alpha clamped to 0 to 1.
inline void writeFloatPixel(const PlaneRow<ToolkitImage>& row, const ChannelLayout& layout, int x,
                            FloatPixel pixel, bool premultiplied, bool withAlpha)
{
    pixel.alpha = std::clamp(pixel.alpha, 0.0f, 1.0f);
    if (premultiplied) {
        // A transparent pixel has no colour left to recover.
        const float unpremultiply = pixel.alpha > 0.0f ? 1.0f / pixel.alpha : 0.0f;
        pixel.red = std::min(pixel.red * unpremultiply, 1.0f);
        pixel.green = std::min(pixel.green * unpremultiply, 1.0f);
        pixel.blue = std::min(pixel.blue * unpremultiply, 1.0f);
    }
    if (layout.grey) {
        row.red[x] = (pixel.red + pixel.green + pixel.blue) * 255.0f / 3.0f;
    } else {
        row.red[x] = pixel.red * 255.0f;
        row.green[x] = pixel.green * 255.0f;
        row.blue[x] = pixel.blue * 255.0f;
    }
    if (withAlpha && row.alpha)
        row.alpha[x] = pixel.alpha * 255.0f;
}

// The same columns back from the float line into the buffer's planes, the colour no longer premultiplied.
// With changedOnly a pixel that still holds about what floatPixelOf gives for the buffer's own pixel is left;
// with a filled line (the line as it was filled from the buffer) the pixel is compared with that instead.
void rowFromFloats(const float* line, int lineStart, bool premultiplied, bool withAlpha,
                   const ChannelLayout& layout, int y, int x0, int x1, bool changedOnly, ToolkitImage& pixels,
                   const float* filled = nullptr)
{
    const PlaneRow<ToolkitImage> row(pixels, layout, y);
    const float* in = line + 4 * static_cast<ptrdiff_t>(x0 - lineStart);
    const float* was = filled ? filled + 4 * static_cast<ptrdiff_t>(x0 - lineStart) : nullptr;
    const auto write = [&](int x, const float* now) {
        writeFloatPixel(row, layout, x, FloatPixel{now[0], now[1], now[2], now[3]}, premultiplied, withAlpha);
    };
    const auto writeBack = [&](int x, const float* now, const float* before) {
        const FloatPixel pixel{now[0], now[1], now[2], now[3]};
        if (!changedOnly || !pixel.isAbout(before ? FloatPixel{before[0], before[1], before[2], before[3]}
                                                  : floatPixelOf(row, x, premultiplied)))
            write(x, now);
    };
    int x = x0;
#if defined(__SSE2__)
    // Four pixels at once where only the changed ones are written: most of the part a painted object may
    // draw on is left as it was filled, and four pixels that all stayed are passed over at once.
    if (changedOnly) {
        const __m128 unchanged = _mm_set1_ps(FloatPixel::Unchanged);
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        const auto near = [&](__m128 a, __m128 b) {
            return _mm_cmple_ps(_mm_and_ps(_mm_sub_ps(a, b), magnitude), unchanged);
        };
        for (; x + 4 <= x1; x += 4, in += 16, was += was ? 16 : 0) {
            const FloatPixels now = floatPixelsAt(in);
            const FloatPixels before = was ? floatPixelsAt(was) : floatPixelsOf(row, x, premultiplied);
            const __m128 stayed =
                _mm_and_ps(_mm_and_ps(near(now.red, before.red), near(now.green, before.green)),
                           _mm_and_ps(near(now.blue, before.blue), near(now.alpha, before.alpha)));
            const int kept = _mm_movemask_ps(stayed);
            for (int k = 0; k < 4; ++k)
                if (!(kept & (1 << k)))
                    write(x + k, in + 4 * k);
        }
    }
#endif
    for (; x < x1; ++x, in += 4, was += was ? 4 : 0)
        writeBack(x, in, was);
}

// The 16-bit channels of a buffer's colour and alpha values (0 to 255, clamped; NaN as 0), premultiplied
// and rounded: one formula, so that a pixel the scalar loop fills reads back alike from the four-pixel one.
constexpr float WordOfAlpha = 65535.0f / 255.0f;
constexpr float WordOfPremultiplied = 65535.0f / (255.0f * 255.0f);

inline float clampedValue(float value)
{
    const float low = value > 0.0f ? value : 0.0f;
    return low < 255.0f ? low : 255.0f;
}

// Columns x0 to x1 (exclusive) of the buffer's row y into the line of a TileFormat Qt image, whose first
// pixel is the buffer's column lineStart.
void rowToWords(const ToolkitImage& pixels, const ChannelLayout& layout, int y, int x0, int x1,
                uint16_t* line, int lineStart)
{
    const PlaneRow<const ToolkitImage> row(pixels, layout, y);
    uint16_t* out = line + 4 * static_cast<ptrdiff_t>(x0 - lineStart);
    int x = x0;
#if defined(__SSE2__)
    // Four pixels at once: the frames are large, and a border or a fill converts most of one.
    const __m128 zero = _mm_setzero_ps();
    const __m128 full = _mm_set1_ps(255.0f);
    const __m128 half = _mm_set1_ps(0.5f);
    const __m128 ofAlpha = _mm_set1_ps(WordOfAlpha);
    const __m128 ofPremultiplied = _mm_set1_ps(WordOfPremultiplied);
    const __m128i bias = _mm_set1_epi32(32768);
    const __m128i unbias = _mm_set1_epi16(static_cast<short>(0x8000));
    // The maximum answers its second operand when the first is NaN.
    const auto clamped = [&](const float* values) {
        return _mm_min_ps(_mm_max_ps(_mm_loadu_ps(values), zero), full);
    };
    const auto word = [&](__m128 value) {
        return _mm_sub_epi32(_mm_cvttps_epi32(_mm_add_ps(value, half)), bias);
    };
    for (; x + 4 <= x1; x += 4, out += 16) {
        const __m128 alpha = row.alpha ? clamped(row.alpha + x) : full;
        const __m128 k = _mm_mul_ps(alpha, ofPremultiplied);
        const __m128i red = word(_mm_mul_ps(clamped(row.red + x), k));
        const __m128i green = word(_mm_mul_ps(clamped(row.green + x), k));
        const __m128i blue = word(_mm_mul_ps(clamped(row.blue + x), k));
        const __m128i opacity = word(_mm_mul_ps(alpha, ofAlpha));
        // Packed with the sign's saturation, biased by half the range, then interleaved and unbiased.
        const __m128i redGreen = _mm_packs_epi32(red, green);
        const __m128i blueAlpha = _mm_packs_epi32(blue, opacity);
        const __m128i evens = _mm_unpacklo_epi16(redGreen, blueAlpha);
        const __m128i odds = _mm_unpackhi_epi16(redGreen, blueAlpha);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out),
                         _mm_xor_si128(_mm_unpacklo_epi16(evens, odds), unbias));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 8),
                         _mm_xor_si128(_mm_unpackhi_epi16(evens, odds), unbias));
    }
#endif
    for (; x < x1; ++x, out += 4) {
        const float alpha = row.alpha ? clampedValue(row.alpha[x]) : 255.0f;
        const float k = alpha * WordOfPremultiplied;
        out[0] = static_cast<uint16_t>(clampedValue(row.red[x]) * k + 0.5f);
        out[1] = static_cast<uint16_t>(clampedValue(row.green[x]) * k + 0.5f);
        out[2] = static_cast<uint16_t>(clampedValue(row.blue[x]) * k + 0.5f);
        out[3] = static_cast<uint16_t>(alpha * WordOfAlpha + 0.5f);
    }
}

// The pixels of that line that a drawing changed back into the buffer's planes, the colour no longer
// premultiplied: those that differ from the line as it was filled (filled; else as rowToWords fills it) by
// more than a step of 16 bits, which a painter's trips through other forms of a pixel stay within.
void rowFromWords(const uint16_t* line, int lineStart, bool withAlpha, const ChannelLayout& layout, int y,
                  int x0, int x1, ToolkitImage& pixels, const uint16_t* filled)
{
    const PlaneRow<ToolkitImage> row(pixels, layout, y);
    const uint16_t* in = line + 4 * static_cast<ptrdiff_t>(x0 - lineStart);
    const uint16_t* was = filled ? filled + 4 * static_cast<ptrdiff_t>(x0 - lineStart) : nullptr;
    std::vector<uint16_t> refilled;
    if (!was) {
        refilled.resize(4 * static_cast<std::size_t>(x1 - x0));
        rowToWords(pixels, layout, y, x0, x1, refilled.data(), x0);
        was = refilled.data();
    }
    const auto near = [](uint16_t a, uint16_t b) { return (a > b ? a - b : b - a) <= 1; };
    const auto writeBack = [&](int x, const uint16_t* now, const uint16_t* before) {
        if (near(now[0], before[0]) && near(now[1], before[1]) && near(now[2], before[2]) &&
            near(now[3], before[3]))
            return;
        // A transparent pixel has no colour left to recover.
        const float unpremultiply = now[3] > 0 ? 255.0f / static_cast<float>(now[3]) : 0.0f;
        const float red = std::min(now[0] * unpremultiply, 255.0f);
        const float green = std::min(now[1] * unpremultiply, 255.0f);
        const float blue = std::min(now[2] * unpremultiply, 255.0f);
        if (layout.grey) {
            row.red[x] = (red + green + blue) / 3.0f;
        } else {
            row.red[x] = red;
            row.green[x] = green;
            row.blue[x] = blue;
        }
        if (withAlpha && row.alpha)
            row.alpha[x] = static_cast<float>(now[3]) / WordOfAlpha;
    };
    int x = x0;
#if defined(__SSE2__)
    // Four pixels at once: most of those of a tile are all left as they were filled, or all drawn on.
    const __m128i step = _mm_set1_epi16(1);
    const __m128i zero = _mm_setzero_si128();
    const __m128 full = _mm_set1_ps(255.0f);
    const __m128 ofAlpha = _mm_set1_ps(WordOfAlpha);
    const __m128 third = _mm_set1_ps(3.0f);
    // The lanes of a pixel pair in which a channel moved by more than a step, as the byte mask of movemask.
    const auto stayed = [&](__m128i now, __m128i before) {
        const __m128i moved = _mm_or_si128(_mm_subs_epu16(now, before), _mm_subs_epu16(before, now));
        return _mm_movemask_epi8(_mm_cmpeq_epi16(_mm_andnot_si128(step, moved), zero));
    };
    for (; x + 4 <= x1; x += 4, in += 16, was += 16) {
        const __m128i now0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i now1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 8));
        const int stay0 = stayed(now0, _mm_loadu_si128(reinterpret_cast<const __m128i*>(was)));
        const int stay1 = stayed(now1, _mm_loadu_si128(reinterpret_cast<const __m128i*>(was + 8)));
        if (stay0 == 0xFFFF && stay1 == 0xFFFF)
            continue;
        // A pixel stays when all eight bytes of its four channels do.
        const bool allMoved = (stay0 & 0x00FF) != 0x00FF && (stay0 & 0xFF00) != 0xFF00 &&
                              (stay1 & 0x00FF) != 0x00FF && (stay1 & 0xFF00) != 0xFF00;
        if (!allMoved) {
            for (int k = 0; k < 4; ++k)
                writeBack(x + k, in + 4 * k, was + 4 * k);
            continue;
        }
        // The four pixels' channels apart, as floats: the same steps as one pixel's, so the same values.
        const __m128i pairs0 = _mm_unpacklo_epi16(now0, now1);
        const __m128i pairs1 = _mm_unpackhi_epi16(now0, now1);
        const __m128i redGreen = _mm_unpacklo_epi16(pairs0, pairs1);
        const __m128i blueAlpha = _mm_unpackhi_epi16(pairs0, pairs1);
        const __m128 alpha = _mm_cvtepi32_ps(_mm_unpackhi_epi16(blueAlpha, zero));
        const __m128 unpremultiply =
            _mm_and_ps(_mm_div_ps(full, alpha), _mm_cmpgt_ps(alpha, _mm_setzero_ps()));
        const __m128 red =
            _mm_min_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(redGreen, zero)), unpremultiply), full);
        const __m128 green =
            _mm_min_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(redGreen, zero)), unpremultiply), full);
        const __m128 blue =
            _mm_min_ps(_mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(blueAlpha, zero)), unpremultiply), full);
        if (layout.grey) {
            _mm_storeu_ps(row.red + x, _mm_div_ps(_mm_add_ps(_mm_add_ps(red, green), blue), third));
        } else {
            _mm_storeu_ps(row.red + x, red);
            _mm_storeu_ps(row.green + x, green);
            _mm_storeu_ps(row.blue + x, blue);
        }
        if (withAlpha && row.alpha)
            _mm_storeu_ps(row.alpha + x, _mm_div_ps(alpha, ofAlpha));
    }
#endif
    for (; x < x1; ++x, in += 4, was += 4)
        writeBack(x, in, was);
}

void forRowsOn(ConversionThreads threads, int rows, int rowPixels,
               const std::function<void(int y0, int y1)>& body)
{
    if (threads == ConversionThreads::Pooled)
        forPictureRows(rows, rowPixels, body);
    else if (rows > 0 && rowPixels > 0)
        body(0, rows);
}

// The rows of the region (in the Qt image's pixels) from a Qt image into a buffer, whatever its format; a
// deep Qt image's pixel (x, y) goes to the buffer's (x + at.x, y + at.y), another's to the buffer's (x, y) of
// a buffer of its size.
void rowsFromQt(const QImage& qimage, const QRect& region, bool changedOnly, ToolkitImage& pixels,
                const QPoint& at = QPoint(), const QImage* filled = nullptr,
                ConversionThreads threads = ConversionThreads::Pooled)
{
    const ChannelLayout layout = layoutOf(pixels);
    const bool alpha = qimage.hasAlphaChannel();
    const QRect inside = region & qimage.rect();
    if (isDeepFormat(qimage.format())) {
        const QImage source = floatImage(qimage);
        const bool premultiplied = source.format() == QImage::Format_RGBA32FPx4_Premultiplied;
        // Each row writes its own row of the buffer.
        forRowsOn(threads, inside.height(), inside.width(), [&](int first, int last) {
            for (int y = inside.top() + first; y < inside.top() + last; ++y)
                rowFromFloats(reinterpret_cast<const float*>(source.constScanLine(y)), at.x(), premultiplied,
                              alpha, layout, y + at.y(), inside.left() + at.x(), inside.right() + 1 + at.x(),
                              changedOnly, pixels,
                              filled ? reinterpret_cast<const float*>(filled->constScanLine(y)) : nullptr);
        });
        return;
    }
    const QImage source = wordImage(qimage);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        rowFromQt(reinterpret_cast<const QRgb*>(source.constScanLine(y)), alpha, layout, y, inside.left(),
                  inside.right() + 1, pixels);
}

} // namespace

void forPictureRows(int rows, int rowPixels, const std::function<void(int y0, int y1)>& body)
{
    // Below this many pixels a picture is converted on the caller's thread alone.
    constexpr std::size_t PooledPixels = std::size_t(1) << 16;
    if (rows <= 0 || rowPixels <= 0)
        return;
    if (static_cast<std::size_t>(rows) * static_cast<std::size_t>(rowPixels) < PooledPixels) {
        body(0, rows);
        return;
    }
    const auto settings = NCore::BandSchedule::current();
    // The body throws nothing, so every band runs.
    (void)NCore::BandSchedule::pool().runBands(rows, body, {}, settings.bandRows, settings.threads);
}

void forPaintBands(int rows, int rowPixels, const std::function<void(int y0, int y1)>& body)
{
    // Below this many pixels a picture is drawn in one band on the caller's thread.
    constexpr std::size_t BandedPixels = std::size_t(1) << 16;
    if (rows <= 0 || rowPixels <= 0)
        return;
    const auto settings = NCore::BandSchedule::current();
    if (settings.bandRows <= 0 &&
        static_cast<std::size_t>(rows) * static_cast<std::size_t>(rowPixels) < BandedPixels) {
        body(0, rows);
        return;
    }
    auto& pool = NCore::BandSchedule::pool();
    const int threads =
        settings.threads > 0 ? std::min(settings.threads, pool.getThreadCount()) : pool.getThreadCount();
    const int bandRows = settings.bandRows > 0 ? settings.bandRows : (rows + threads - 1) / threads;
    // The body throws nothing, so every band runs.
    (void)pool.runBands(rows, body, {}, bandRows, threads);
}

bool isDeepFormat(QImage::Format format)
{
    switch (format) {
    case QImage::Format_BGR30:
    case QImage::Format_A2BGR30_Premultiplied:
    case QImage::Format_RGB30:
    case QImage::Format_A2RGB30_Premultiplied:
    case QImage::Format_RGBX64:
    case QImage::Format_RGBA64:
    case QImage::Format_RGBA64_Premultiplied:
    case QImage::Format_Grayscale16:
    case QImage::Format_RGBX16FPx4:
    case QImage::Format_RGBA16FPx4:
    case QImage::Format_RGBA16FPx4_Premultiplied:
    case QImage::Format_RGBX32FPx4:
    case QImage::Format_RGBA32FPx4:
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return true;
    default:
        return false;
    }
}

void qImageToPixels(const QImage& qimage, float* pixels, bool withAlpha)
{
    const int width = qimage.width();
    const int height = qimage.height();
    const size_t plane = static_cast<size_t>(width) * static_cast<size_t>(height);
    float* red = pixels;
    float* green = pixels + plane;
    float* blue = pixels + 2 * plane;
    float* alpha = withAlpha ? pixels + 3 * plane : nullptr;
    const auto copy = [&](size_t at, uint32_t word) {
        red[at] = static_cast<float>((word >> 16) & 0xFFu);
        green[at] = static_cast<float>((word >> 8) & 0xFFu);
        blue[at] = static_cast<float>(word & 0xFFu);
        if (alpha)
            alpha[at] = static_cast<float>(word >> 24);
    };
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(qimage.constScanLine(y));
        const size_t start = static_cast<size_t>(y) * static_cast<size_t>(width);
        int x = 0;
        for (; x + 4 <= width; x += 4) {
            copy(start + x, row[x]);
            copy(start + x + 1, row[x + 1]);
            copy(start + x + 2, row[x + 2]);
            copy(start + x + 3, row[x + 3]);
        }
        for (; x < width; ++x)
            copy(start + x, row[x]);
    }
}

bool qImageToImage(const QImage& qimage, const NMedia::MImage::Shared& image)
{
    if (!image || qimage.isNull())
        return false;
    const int width = qimage.width();
    const int height = qimage.height();
    const bool withAlpha = qimage.hasAlphaChannel();
    const int needed = withAlpha ? 4 : 3;
    const auto* pixels = static_cast<const ToolkitImage*>(image->getImage());
    // The pixel loop addresses the planes of a flat buffer.
    if (!pixels || pixels->width() != width || pixels->height() != height || pixels->depth() != 1 ||
        pixels->spectrum() < needed)
        image->initialize(width, height, 1, static_cast<unsigned>(needed));
    if (!image->getImage())
        return false;
    if (isDeepFormat(qimage.format()))
        rowsFromQt(qimage, qimage.rect(), false, *static_cast<ToolkitImage*>(image->getImage()));
    else
        qImageToPixels(wordImage(qimage), image->getPixels(), withAlpha);
    return true;
}

bool qImageIntoImage(const QImage& qimage, const NMedia::MImage::Shared& image)
{
    if (!image || qimage.isNull())
        return false;
    const auto* pixels = static_cast<const ToolkitImage*>(image->getImage());
    if (!pixels || pixels->width() != qimage.width() || pixels->height() != qimage.height() ||
        pixels->depth() != 1)
        return qImageToImage(qimage, image);
    return qImageToImage(qimage, image, qimage.rect());
}

bool qImageToImage(const QImage& qimage, const NMedia::MImage::Shared& image, const QRect& region)
{
    auto* pixels = image ? static_cast<ToolkitImage*>(image->getImage()) : nullptr;
    if (!pixels || qimage.isNull() || pixels->width() != qimage.width() ||
        pixels->height() != qimage.height())
        return false;
    rowsFromQt(qimage, region, false, *pixels);
    return true;
}

bool qImageChangesIntoImage(const QImage& qimage, const NMedia::MImage::Shared& image, const QRect& region)
{
    auto* pixels = image ? static_cast<ToolkitImage*>(image->getImage()) : nullptr;
    if (!pixels || pixels->is_empty() || !isFloatFormat(qimage.format()) ||
        pixels->width() != qimage.width() || pixels->height() != qimage.height())
        return false;
    rowsFromQt(qimage, region, true, *pixels);
    return true;
}

bool qImageChangesIntoImage(const QImage& qimage, const NMedia::MImage::Shared& image, const QPoint& at,
                            const QImage* filled, ConversionThreads threads)
{
    auto* pixels = image ? static_cast<ToolkitImage*>(image->getImage()) : nullptr;
    const bool words = qimage.format() == TileFormat;
    if (!pixels || pixels->is_empty() || !(words || isFloatFormat(qimage.format())) || qimage.isNull() ||
        !QRect(0, 0, pixels->width(), pixels->height()).contains(QRect(at, qimage.size())))
        return false;
    if (filled && (filled->format() != qimage.format() || filled->size() != qimage.size()))
        return false;
    if (!words) {
        rowsFromQt(qimage, qimage.rect(), true, *pixels, at, filled, threads);
        return true;
    }
    const ChannelLayout layout = layoutOf(*pixels);
    for (int y = 0; y < qimage.height(); ++y)
        rowFromWords(reinterpret_cast<const uint16_t*>(qimage.constScanLine(y)), at.x(), true, layout,
                     y + at.y(), at.x(), at.x() + qimage.width(), *pixels,
                     filled ? reinterpret_cast<const uint16_t*>(filled->constScanLine(y)) : nullptr);
    return true;
}

namespace {

// Whether a premultiplied float pixel holds anything: what a drawing on transparent black left untouched
// does not.
inline bool isDrawnPixel(const float* pixel)
{
    return pixel[0] != 0.0f || pixel[1] != 0.0f || pixel[2] != 0.0f || pixel[3] != 0.0f;
}

} // namespace

std::size_t DrawnRuns::bytes() const
{
    return sizeof(DrawnRuns) + runs.capacity() * sizeof(Run) + pixels.capacity() * sizeof(float);
}

DrawnRuns DrawnRuns::of(const QImage& drawn)
{
    // Gaps this short between drawn pixels stay inside one run: a run costs more to keep than a few
    // transparent pixels.
    constexpr int Bridged = 4;
    DrawnRuns made;
    if (!isFloatFormat(drawn.format()) || drawn.isNull())
        return made;
    made.size = drawn.size();
    for (int y = 0; y < drawn.height(); ++y) {
        const auto* line = reinterpret_cast<const float*>(drawn.constScanLine(y));
        int x = 0;
        while (x < drawn.width()) {
            while (x < drawn.width() && !isDrawnPixel(line + 4 * static_cast<ptrdiff_t>(x)))
                ++x;
            if (x == drawn.width())
                break;
            const int start = x;
            int end = x;
            while (x < drawn.width() && x - end < Bridged) {
                if (isDrawnPixel(line + 4 * static_cast<ptrdiff_t>(x)))
                    end = x + 1;
                ++x;
            }
            x = end;
            made.runs.push_back({y, start, end - start, made.pixels.size()});
            made.pixels.insert(made.pixels.end(), line + 4 * static_cast<ptrdiff_t>(start),
                               line + 4 * static_cast<ptrdiff_t>(end));
        }
    }
    made.runs.shrink_to_fit();
    made.pixels.shrink_to_fit();
    return made;
}

bool drawnRunsOverImage(const DrawnRuns& drawn, const NMedia::MImage::Shared& image, const QPoint& at,
                        const QRect& within)
{
    auto* pixels = image ? static_cast<ToolkitImage*>(image->getImage()) : nullptr;
    const QRect laid = within & QRect(QPoint(), drawn.size);
    if (!pixels || pixels->is_empty() ||
        !QRect(0, 0, pixels->width(), pixels->height()).contains(laid.translated(at)))
        return false;
    const ChannelLayout layout = layoutOf(*pixels);
    for (const DrawnRuns::Run& run : drawn.runs) {
        const int x0 = std::max(run.x, laid.left());
        const int x1 = std::min(run.x + run.length, laid.right() + 1);
        if (run.y < laid.top() || run.y > laid.bottom() || x0 >= x1)
            continue;
        const PlaneRow<ToolkitImage> row(*pixels, layout, run.y + at.y());
        const float* in = drawn.pixels.data() + run.offset + 4 * static_cast<std::size_t>(x0 - run.x);
        for (int x = x0; x < x1; ++x, in += 4) {
            if (!isDrawnPixel(in))
                continue;
            // What the painter's source-over gives on the pixel, as it is filled into a float Qt image.
            const FloatPixel under = floatPixelOf(row, x + at.x(), true);
            const float keep = 1.0f - in[3];
            const FloatPixel over{in[0] + under.red * keep, in[1] + under.green * keep,
                                  in[2] + under.blue * keep, in[3] + under.alpha * keep};
            if (!over.isAbout(under))
                writeFloatPixel(row, layout, x + at.x(), over, true, true);
        }
    }
    return true;
}

QRect opaqueRect(const QImage& qimage)
{
    if (qimage.isNull())
        return QRect();
    const bool deep = isDeepFormat(qimage.format());
    const QImage source = deep ? floatImage(qimage) : wordImage(qimage);
    const int width = source.width();
    const int height = source.height();
    int left = width;
    int top = height;
    int right = 0;
    int bottom = 0;
    bool any = false;
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(source.constScanLine(y));
        const auto* floats = reinterpret_cast<const float*>(source.constScanLine(y));
        for (int x = 0; x < width; ++x) {
            if (deep ? !(floats[4 * static_cast<ptrdiff_t>(x) + 3] > 0.0f) : (row[x] >> 24) == 0)
                continue;
            any = true;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    return any ? QRect(QPoint(left, top), QPoint(right, bottom)) : QRect();
}

bool imageToQImage(const NMedia::MImage::Shared& image, QImage& qimage)
{
    return imageToQImage(image, qimage, qimage.rect());
}

bool imageToQImage(const NMedia::MImage::Shared& image, QImage& qimage, const QRect& region)
{
    const auto* pixels = image ? static_cast<const ToolkitImage*>(image->getImage()) : nullptr;
    if (!pixels || pixels->is_empty() || qimage.isNull() || pixels->width() != qimage.width() ||
        pixels->height() != qimage.height())
        return false;
    const QRect inside = region & qimage.rect();
    const ChannelLayout layout = layoutOf(*pixels);
    if (isDeepFormat(qimage.format())) {
        if (!isFloatFormat(qimage.format()))
            qimage = qimage.convertToFormat(DeepFormat);
        const bool premultiplied = qimage.format() == QImage::Format_RGBA32FPx4_Premultiplied;
        // The lines are reached from the first: a thread that asked the image for its line would count a
        // detach of it as the others do.
        uchar* const lines = qimage.bits();
        const qsizetype line = qimage.bytesPerLine();
        forPictureRows(inside.height(), inside.width(), [&](int first, int last) {
            for (int y = inside.top() + first; y < inside.top() + last; ++y)
                rowToFloats(*pixels, layout, y, inside.left(), inside.right() + 1, premultiplied,
                            reinterpret_cast<float*>(lines + y * line), 0);
        });
        return true;
    }
    if (qimage.format() != QImage::Format_ARGB32)
        qimage = qimage.convertToFormat(QImage::Format_ARGB32);
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        rowToQt(*pixels, layout, y, inside.left(), inside.right() + 1,
                reinterpret_cast<QRgb*>(qimage.scanLine(y)));
    return true;
}

bool imageAreaToQImage(const NMedia::MImage::Shared& image, QImage& qimage, const QPoint& at,
                       ConversionThreads threads)
{
    const auto* pixels = image ? static_cast<const ToolkitImage*>(image->getImage()) : nullptr;
    if (!pixels || pixels->is_empty() || qimage.isNull() ||
        !QRect(0, 0, pixels->width(), pixels->height()).contains(QRect(at, qimage.size())))
        return false;
    const ChannelLayout layout = layoutOf(*pixels);
    if (qimage.format() == TileFormat) {
        for (int y = 0; y < qimage.height(); ++y)
            rowToWords(*pixels, layout, y + at.y(), at.x(), at.x() + qimage.width(),
                       reinterpret_cast<uint16_t*>(qimage.scanLine(y)), at.x());
        return true;
    }
    if (!isFloatFormat(qimage.format()))
        qimage = qimage.convertToFormat(DeepFormat);
    const bool premultiplied = qimage.format() == QImage::Format_RGBA32FPx4_Premultiplied;
    // As in imageToQImage, the lines are reached from the first.
    uchar* const lines = qimage.bits();
    const qsizetype line = qimage.bytesPerLine();
    forRowsOn(threads, qimage.height(), qimage.width(), [&](int first, int last) {
        for (int y = first; y < last; ++y)
            rowToFloats(*pixels, layout, y + at.y(), at.x(), at.x() + qimage.width(), premultiplied,
                        reinterpret_cast<float*>(lines + y * line), at.x());
    });
    return true;
}

bool roundOutside(const NMedia::MImage::Shared& image, const QRect& region)
{
    auto* pixels = image ? static_cast<ToolkitImage*>(image->getImage()) : nullptr;
    if (!pixels || pixels->is_empty())
        return false;
    const int width = pixels->width();
    const int height = pixels->height();
    const QRect inside = region & QRect(0, 0, width, height);
    const ChannelLayout layout = layoutOf(*pixels);
    for (int y = 0; y < height; ++y) {
        if (inside.isEmpty() || y < inside.top() || y > inside.bottom()) {
            roundRow(layout, y, 0, width, *pixels);
        } else {
            roundRow(layout, y, 0, inside.left(), *pixels);
            roundRow(layout, y, inside.right() + 1, width, *pixels);
        }
    }
    return true;
}

} // namespace NImage
