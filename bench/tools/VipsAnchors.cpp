/*
 * Hands pictures to libvips, builds its operations on them and computes the results into memory.
 * The helpers in VipsOps mostly only link operations: each takes a borrowed input and leaves a
 * reference to its output in a VipsRef, and the samples are worked out when computeInMemory() or
 * planarCopyOf() asks for them. Helpers that need the range of their input run a pass over it
 * while the pipeline is still being built. Failures travel back as false or as an empty holder.
 * startVips() has to succeed before the rest is used, and one switch shared by the whole process
 * selects the form of the clamp, the blur and the unsharp mask.
 */
#include "tools/VipsAnchors.h"

#include <vips/vips.h>

#include <cstdio>
#include <vector>

namespace ZavrekBench {

using NMedia::ToolkitImage;

namespace {

// Clears libvips's error buffer after printing it, since libvips appends to that buffer and the
// next failure would otherwise repeat this message. The result is false throughout, so that a
// caller can report and return in one statement.
bool failed(const char* what)
{
    std::fprintf(stderr, "libvips, %s: %s\n", what, vips_error_buffer());
    vips_error_clear();
    return false;
}

} // namespace

bool startVips(const char* program)
{
    // The static is initialised by the first call alone: later calls ignore their program name and
    // get the first answer again, a failed start included.
    static const bool started = [program] {
        if (VIPS_INIT(program) != 0)
            return failed("start");
        vips_cache_set_max(0);
        return true;
    }();
    return started;
}

void setVipsThreads(int threads)
{
    vips_concurrency_set(threads);
}

VipsRef& VipsRef::operator=(VipsRef&& other) noexcept
{
    if (this != &other) {
        // The old picture is let go before the new one is taken over. Without the test for
        // self-assignment, this reset would drop the very picture that is being moved.
        reset();
        m_image = other.release();
    }
    return *this;
}

// Gives up the reference without dropping it: the caller now has to unreference the picture or put
// it in another holder.
VipsImage* VipsRef::release()
{
    VipsImage* image = m_image;
    m_image = nullptr;
    return image;
}

void VipsRef::reset()
{
    if (m_image)
        g_object_unref(m_image);
    m_image = nullptr;
}

VipsRef vipsCopyOf(const ToolkitImage& picture, int bands)
{
    const int width = picture.width();
    const int height = picture.height();
    // Asking for more bands than the picture has gives what is there: 4 of a three-channel picture
    // become 3.
    bands = std::min(bands, picture.spectrum());
    std::vector<float> interleaved(std::size_t(width) * height * bands);
    for (int c = 0; c < bands; ++c) {
        const float* plane = picture.data(0, 0, 0, c);
        // Sample i of plane c goes to i * bands + c: with 3 bands, pixel 1 of plane 2 lands at 1 *
        // 3 + 2 = 5.
        for (std::size_t i = 0, n = std::size_t(width) * height; i < n; ++i)
            interleaved[i * bands + c] = plane[i];
    }
    // libvips takes its own copy here, so the vector may end with this function. The size is in
    // bytes and has to match width, height, bands and format.
    VipsRef image(vips_image_new_from_memory_copy(interleaved.data(), interleaved.size() * sizeof(float),
                                                  width, height, bands, VIPS_FORMAT_FLOAT));
    if (!image)
        (void)failed("copy of the picture");
    return image;
}

VipsRef vipsCopyOfBytes(const unsigned char* samples, std::size_t size, int width, int height, int bands)
{
    VipsRef image(vips_image_new_from_memory_copy(samples, size, width, height, bands, VIPS_FORMAT_UCHAR));
    if (!image)
        (void)failed("copy of the samples");
    return image;
}

// Any sample format is accepted, as the picture is cast to float first. An empty image is the
// answer when the cast or the computation fails.
ToolkitImage planarCopyOf(VipsImage* image)
{
    VipsRef floats;
    if (vips_cast_float(image, floats.out(), nullptr) != 0) {
        (void)failed("cast");
        return ToolkitImage();
    }
    std::size_t size = 0;
    // This runs whatever operations are still pending behind the picture. The buffer belongs to
    // the caller and comes from glib's allocator, hence g_free() below.
    auto* data = static_cast<float*>(vips_image_write_to_memory(floats.get(), &size));
    if (!data) {
        (void)failed("read back");
        return ToolkitImage();
    }
    const int width = vips_image_get_width(floats.get());
    const int height = vips_image_get_height(floats.get());
    const int bands = vips_image_get_bands(floats.get());
    ToolkitImage planar(unsigned(width), unsigned(height), 1, unsigned(bands));
    for (int c = 0; c < bands; ++c) {
        float* plane = planar.data(0, 0, 0, c);
        for (std::size_t i = 0, n = std::size_t(width) * height; i < n; ++i)
            plane[i] = data[i * bands + c];
    }
    g_free(data);
    return planar;
}

TouchedMemory::TouchedMemory(std::size_t bytes) : m_bytes(bytes, static_cast<unsigned char>(1)) {}

bool computeInMemory(const VipsPipeline& pipeline, VipsImage* in, VipsRef* result, TouchedMemory* into)
{
    VipsRef out;
    // The pipeline links the operations and has to leave a picture in out; an empty holder counts
    // as a failure even when it answers true.
    if (!pipeline(in, out) || !out)
        return failed("an operation");
    // The size is known from the picture's header, before its pixels are computed.
    const std::size_t bytes = VIPS_IMAGE_SIZEOF_IMAGE(out.get());
    // libvips neither copies nor owns the touched memory, so a result placed there is valid only
    // as long as that memory lives, and until the next computation into it.
    VipsRef memory(into && bytes <= into->size()
                       ? vips_image_new_from_memory(into->data(), bytes, vips_image_get_width(out.get()),
                                                    vips_image_get_height(out.get()),
                                                    vips_image_get_bands(out.get()),
                                                    vips_image_get_format(out.get()))
                       : vips_image_new_memory());
    // The write is what makes libvips compute the pixels.
    if (!memory || vips_image_write(out.get(), memory.get()) != 0)
        return failed("computing the result");
    if (result)
        *result = std::move(memory);
    return true;
}

namespace VipsOps {

// out is emptied before the operation runs, here and in the other helpers, so it must not be the
// holder that keeps the input alive.
bool linear(VipsImage* in, VipsRef& out, double a, double b)
{
    return vips_linear1(in, out.out(), a, b, nullptr) == 0;
}

namespace {

// Read while a pipeline is being built: a change affects pipelines built afterwards, not pictures
// whose operations are already linked.
bool firstAnchors = false;

} // namespace

void useFirstAnchors(bool on)
{
    firstAnchors = on;
}

bool clamp(VipsImage* in, VipsRef& out, double lo, double hi)
{
    if (firstAnchors) {
        // With lo 0 and hi 255, a sample of 300 gives 300 - 45 = 255, then 0.5 * 255 + 127.5 =
        // 255; a sample of -10 gives 10 - 265 = -255, and so 0.
        VipsRef above;
        VipsRef below;
        VipsRef fromLo;
        VipsRef fromHi;
        VipsRef difference;
        return linear(in, above, 1.0, -lo) && vips_abs(above.get(), fromLo.out(), nullptr) == 0 &&
               linear(in, below, 1.0, -hi) && vips_abs(below.get(), fromHi.out(), nullptr) == 0 &&
               vips_subtract(fromLo.get(), fromHi.get(), difference.out(), nullptr) == 0 &&
               linear(difference.get(), out, 0.5, (lo + hi) / 2.0);
    }
    // Constant pictures of the input's size and format, from which ifthenelse takes the bound. The
    // upper comparison works on the already raised samples, so the two replacements follow one
    // another.
    VipsRef low(vips_image_new_from_image1(in, lo));
    VipsRef high(vips_image_new_from_image1(in, hi));
    VipsRef isBelow;
    VipsRef isAbove;
    VipsRef raised;
    return low && high && vips_less_const1(in, isBelow.out(), lo, nullptr) == 0 &&
           vips_ifthenelse(isBelow.get(), low.get(), in, raised.out(), nullptr) == 0 &&
           vips_more_const1(raised.get(), isAbove.out(), hi, nullptr) == 0 &&
           vips_ifthenelse(isAbove.get(), high.get(), raised.get(), out.out(), nullptr) == 0;
}

bool linearClamped(VipsImage* in, VipsRef& out, double a, double b)
{
    VipsRef scaled;
    return linear(in, scaled, a, b) && clamp(scaled.get(), out, 0.0, 255.0);
}

bool gaussian(VipsImage* in, VipsRef& out, double sigma, double minimumAmplitude)
{
    return vips_gaussblur(in, out.out(), sigma, "precision", VIPS_PRECISION_FLOAT, "min_ampl",
                          minimumAmplitude, nullptr) == 0;
}

namespace {

// The smallest and the largest sample over all bands, in one pass.
bool range(VipsImage* in, double& lo, double& hi)
{
    // vips_stats gives a matrix of doubles whose first row covers all bands together, starting
    // with the minimum and the maximum. The matrix has to be readable in memory before its address
    // is taken, and the values are copied out because row points into statistics, which ends here.
    VipsRef statistics;
    double* row = nullptr;
    if (vips_stats(in, statistics.out(), nullptr) != 0 || vips_image_wio_input(statistics.get()) != 0 ||
        !(row = reinterpret_cast<double*>(VIPS_IMAGE_ADDR(statistics.get(), 0, 0))))
        return false;
    lo = row[0];
    hi = row[1];
    return true;
}

} // namespace

bool gaussianInRange(VipsImage* in, VipsRef& out, double sigma)
{
    double lo = 0.0;
    double hi = 0.0;
    double blurredLo = 0.0;
    double blurredHi = 0.0;
    VipsRef blurred;
    // The blur is computed once into memory, since both the search for its range and the final
    // stretch read it.
    VipsRef memory(vips_image_new_memory());
    if (!range(in, lo, hi) || !gaussian(in, blurred, sigma) ||
        vips_image_write(blurred.get(), memory.get()) != 0 || !range(memory.get(), blurredLo, blurredHi))
        return false;
    // An input of 0 ... 255 blurred to 10 ... 210 gets the scale 255 / 200 = 1.275 and the offset
    // -12.75, so 10 returns to 0 and 210 to 255. A flat blur has no range to divide by and is only
    // shifted to lo.
    const double scale = blurredHi > blurredLo ? (hi - lo) / (blurredHi - blurredLo) : 1.0;
    return linear(memory.get(), out, scale, lo - blurredLo * scale);
}

bool blur(VipsImage* in, VipsRef& out, double sigma)
{
    return firstAnchors ? gaussianInRange(in, out, sigma) : gaussian(in, out, sigma);
}

bool unsharpMask(VipsImage* in, VipsRef& out, double sigma, double amount)
{
    double lo = 0.0;
    double hi = 0.0;
    VipsRef blurred;
    VipsRef weighted;
    VipsRef scaledBlur;
    VipsRef sharpened;
    // The range is needed as plain numbers for the clamp, so the input is evaluated here, during
    // building, and again with the result. The sum is (1 + amount) * x - amount * blur: with
    // amount 1, a sample of 100 over a blur of 90 gives 200 - 90 = 110.
    return (firstAnchors ? vips_min(in, &lo, nullptr) == 0 && vips_max(in, &hi, nullptr) == 0
                         : range(in, lo, hi)) &&
           gaussian(in, blurred, sigma) && linear(in, weighted, 1.0 + amount, 0.0) &&
           linear(blurred.get(), scaledBlur, -amount, 0.0) &&
           vips_add(weighted.get(), scaledBlur.get(), sharpened.out(), nullptr) == 0 &&
           clamp(sharpened.get(), out, lo, hi);
}

// The maximum is taken over all bands together and found while building, so each band is
// subtracted from the same value.
bool negative(VipsImage* in, VipsRef& out)
{
    double hi = 0.0;
    return vips_max(in, &hi, nullptr) == 0 && linear(in, out, -1.0, hi);
}

bool rank(VipsImage* in, VipsRef& out, int width, int height, int index)
{
    return vips_rank(in, out.out(), width, height, index, nullptr) == 0;
}

bool curve(VipsImage* in, VipsRef& out, VipsImage* table)
{
    VipsRef scaled;
    VipsRef index;
    // The cast cuts off the fraction, so the added 0.5 makes it round: 100.3 becomes 25677.3 and
    // then entry 25677. It also clips, so negative samples use entry 0 and those beyond the table
    // its last entry.
    return linear(in, scaled, 256.0, 0.5) && vips_cast_ushort(scaled.get(), index.out(), nullptr) == 0 &&
           vips_maplut(index.get(), out.out(), table, nullptr) == 0;
}

VipsRef curveTable(const std::function<double(double)>& mapping)
{
    std::vector<float> entries(65536);
    for (std::size_t i = 0; i < entries.size(); ++i)
        entries[i] = static_cast<float>(mapping(double(i) / 256.0));
    // A table of a single band serves every band of the picture it is applied to.
    VipsRef table(vips_image_new_from_memory_copy(entries.data(), entries.size() * sizeof(float),
                                                  int(entries.size()), 1, 1, VIPS_FORMAT_FLOAT));
    if (!table)
        (void)failed("curve table");
    return table;
}

bool resize(VipsImage* in, VipsRef& out, double xFactor, double yFactor)
{
    // Without vscale, libvips would use the horizontal factor for both directions.
    return vips_resize(in, out.out(), xFactor, "vscale", yFactor, "kernel", VIPS_KERNEL_LINEAR, nullptr) == 0;
}

bool crop(VipsImage* in, VipsRef& out, int width, int height)
{
    return vips_extract_area(in, out.out(), 0, 0, width, height, nullptr) == 0;
}

bool toFloat(VipsImage* in, VipsRef& out)
{
    return vips_cast_float(in, out.out(), nullptr) == 0;
}

bool premultiply(VipsImage* in, VipsRef& out)
{
    return vips_premultiply(in, out.out(), "max_alpha", 255.0, nullptr) == 0;
}

bool unpremultiply(VipsImage* in, VipsRef& out)
{
    return vips_unpremultiply(in, out.out(), "max_alpha", 255.0, nullptr) == 0;
}

bool mapim(VipsImage* in, VipsRef& out, VipsImage* map)
{
    return vips_mapim(in, out.out(), map, nullptr) == 0;
}

bool twirl(VipsImage* in, VipsRef& out, double cx, double cy, double degreesPerPixel, double radiusScale)
{
    // Two float bands, x and y, seen as one complex band for the polar form and back.
    const auto asComplex = [](VipsImage* pair, VipsRef& complex) {
        // Both forms take 64 bits a pixel, so only the header's description changes and no sample
        // is converted.
        return vips_copy(pair, complex.out(), "format", VIPS_FORMAT_COMPLEX, "bands", 1, nullptr) == 0;
    };
    const auto asPair = [](VipsImage* complex, VipsRef& pair) {
        return vips_copy(complex, pair.out(), "format", VIPS_FORMAT_FLOAT, "bands", 2, nullptr) == 0;
    };
    const int width = vips_image_get_width(in);
    const int height = vips_image_get_height(in);
    double toCentre[] = {-cx, -cy};
    double fromCentre[] = {cx, cy};
    double ones[] = {1.0, 1.0};
    double zeros[] = {0.0, 0.0};
    // The last valid position differs by band, x against width - 1 and y against height - 1, which
    // is why clamp() with its single pair of bounds does not serve here.
    double last[] = {width - 1.0, height - 1.0};
    // Each step of the chain below reads holders filled by earlier ones, so the order matters, and
    // the first failure skips the rest. Angles are in degrees: an offset of (3, 4) has distance 5
    // and angle 53.13; with degreesPerPixel 2 and radiusScale 1 it turns to 63.13, and the pixel
    // is read at about (2.26, 4.46) from the centre.
    VipsRef positions, offsets, offsetPair, polar, polarPair, distance, angle, scaled, turn, turned;
    VipsRef turnedPolar, turnedPair, rect, rectPair, moved, first, final, below, above, raised, map;
    // A position outside the picture takes its nearest edge pixel, as the system's twirl does: the map is
    // held within the picture (libvips 8.14's mapim fills outside with its background).
    return vips_xyz(positions.out(), width, height, nullptr) == 0 &&
           vips_linear(positions.get(), offsets.out(), ones, toCentre, 2, nullptr) == 0 &&
           asComplex(offsets.get(), offsetPair) && vips_polar(offsetPair.get(), polar.out(), nullptr) == 0 &&
           asPair(polar.get(), polarPair) &&
           vips_extract_band(polarPair.get(), distance.out(), 0, nullptr) == 0 &&
           vips_extract_band(polarPair.get(), angle.out(), 1, nullptr) == 0 &&
           linear(distance.get(), scaled, radiusScale, 0.0) &&
           linear(distance.get(), turn, degreesPerPixel, 0.0) &&
           vips_add(angle.get(), turn.get(), turned.out(), nullptr) == 0 &&
           vips_bandjoin2(scaled.get(), turned.get(), turnedPolar.out(), nullptr) == 0 &&
           asComplex(turnedPolar.get(), turnedPair) &&
           vips_rect(turnedPair.get(), rect.out(), nullptr) == 0 && asPair(rect.get(), rectPair) &&
           vips_linear(rectPair.get(), moved.out(), ones, fromCentre, 2, nullptr) == 0 &&
           (first = VipsRef(vips_image_new_from_image(moved.get(), zeros, 2))) &&
           (final = VipsRef(vips_image_new_from_image(moved.get(), last, 2))) &&
           vips_relational_const(moved.get(), below.out(), VIPS_OPERATION_RELATIONAL_LESS, zeros, 2,
                                 nullptr) == 0 &&
           vips_ifthenelse(below.get(), first.get(), moved.get(), raised.out(), nullptr) == 0 &&
           vips_relational_const(raised.get(), above.out(), VIPS_OPERATION_RELATIONAL_MORE, last, 2,
                                 nullptr) == 0 &&
           vips_ifthenelse(above.get(), final.get(), raised.get(), map.out(), nullptr) == 0 &&
           vips_mapim(in, out.out(), map.get(), nullptr) == 0;
}

} // namespace VipsOps

} // namespace ZavrekBench
