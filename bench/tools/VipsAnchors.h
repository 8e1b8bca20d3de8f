#pragma once

// libvips through its C API in the benchmark's own process, as the yardstick of the effects and of the
// canvas: the same float picture handed over in memory (no start-up, no file), the thread count set
// explicitly, its operation cache off so that no call is answered from an earlier one. The system itself
// never uses libvips; the benchmarks that do are built only where pkg-config finds it.

#include "Media/Toolkit/ImageToolkit.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

// libvips's picture, declared as libvips declares it: its own header brings glib's, whose member names
// clash with Qt's keywords, so only the helpers' source includes it.
typedef struct _VipsImage VipsImage;

namespace ZavrekBench {

// Starts libvips once, with its operation cache off; false (with libvips's message on stderr) when it
// does not start.
bool startVips(const char* program);
// The number of threads each following evaluation uses.
void setVipsThreads(int threads);

// One reference to a libvips picture, dropped with the holder.
class VipsRef
{
public:
    VipsRef() = default;
    explicit VipsRef(VipsImage* image) : m_image(image) {}
    ~VipsRef() { reset(); }
    VipsRef(VipsRef&& other) noexcept : m_image(other.release()) {}
    VipsRef& operator=(VipsRef&& other) noexcept;
    VipsRef(const VipsRef&) = delete;
    VipsRef& operator=(const VipsRef&) = delete;

    VipsImage* get() const { return m_image; }
    // Where an operation writes its output.
    VipsImage** out()
    {
        reset();
        return &m_image;
    }
    VipsImage* release();
    void reset();
    explicit operator bool() const { return m_image != nullptr; }

private:
    VipsImage* m_image = nullptr;
};

// An interleaved float copy of the first bands channels of the planar picture, held by libvips in memory.
// libvips keeps a pixel's bands together where the system keeps a plane per channel; the copy is made
// once, before any timing, and holds the same values.
VipsRef vipsCopyOf(const NMedia::ToolkitImage& picture, int bands);
// A copy of interleaved 8-bit samples.
VipsRef vipsCopyOfBytes(const unsigned char* samples, std::size_t size, int width, int height, int bands);
// The libvips picture back in planes, to compare results.
NMedia::ToolkitImage planarCopyOf(VipsImage* image);

// Memory that results are computed into, every page of it written once when it is made, before any timing:
// the system's effects write into the frame they are given, whose pages were touched before the clock, and
// libvips writing into fresh pages would pay the system's faults on them where the system pays none.
class TouchedMemory
{
public:
    explicit TouchedMemory(std::size_t bytes);
    void* data() { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::vector<unsigned char> m_bytes;
};

// Builds the operations on the input and computes their result into memory: into the touched memory when
// it is given and the result fits, else into memory libvips takes afresh. False (with the reason on stderr)
// when an operation fails.
using VipsPipeline = std::function<bool(VipsImage* in, VipsRef& out)>;
bool computeInMemory(const VipsPipeline& pipeline, VipsImage* in, VipsRef* result = nullptr,
                     TouchedMemory* into = nullptr);

// The arithmetic of the system's effects in libvips operations, on float pictures; each answers false
// on failure.
namespace VipsOps {

// a * x + b per sample.
bool linear(VipsImage* in, VipsRef& out, double a, double b);
// x limited to lo ... hi, as libvips's users limit a float picture (8.14 has no clamp of its own): the
// samples below lo and above hi found by a comparison each and replaced by the bound (relational and
// ifthenelse), which its pipeline fuses in one pass.
bool clamp(VipsImage* in, VipsRef& out, double lo, double hi);
// a * x + b, then limited to 0 ... 255: the brightness and the exposure of the system.
bool linearClamped(VipsImage* in, VipsRef& out, double a, double b);
// The Gaussian of that standard deviation in float precision, the edge pixels repeated. libvips convolves
// with a kernel cut where it falls below minimumAmplitude of its peak, where the system's recursive filter
// has no cut: 0.005 keeps the difference below half a percent of the kernel's weight.
bool gaussian(VipsImage* in, VipsRef& out, double sigma, double minimumAmplitude = 0.005);
// The Gaussian, its result computed into memory libvips takes afresh and stretched back to the smallest and
// largest sample of the input, each found in a pass of its own: the blur's anchor as it first stood.
bool gaussianInRange(VipsImage* in, VipsRef& out, double sigma);
// The anchor of the system's blur: gaussian() alone, the way libvips blurs (the system stretches its result
// back to the input's range in the pass that writes it, at no cost of its own); while the first anchors
// are on, gaussianInRange().
bool blur(VipsImage* in, VipsRef& out, double sigma);
// x + amount * (x - gaussian(x)), limited to the smallest and largest sample of the input: the system's
// unsharp mask. The range is found in one pass over the input, as the system finds it.
bool unsharpMask(VipsImage* in, VipsRef& out, double sigma, double amount);
// The brightest sample of the picture less each sample: the system's negative.
bool negative(VipsImage* in, VipsRef& out);
// The sample of that rank in the width x height window of each pixel (0: the minimum).
bool rank(VipsImage* in, VipsRef& out, int width, int height, int index);
// Each sample through a table of 65536 entries (its own curve at i / 256 of a level): libvips looks up
// only integer samples, so a float sample is rounded to 1/256 of a level first; on the integer samples of
// an 8-bit source the look-up is exact.
bool curve(VipsImage* in, VipsRef& out, VipsImage* table);
// The table of the curve for curve(): entry i is the mapping of i / 256.
VipsRef curveTable(const std::function<double(double)>& mapping);
// Scaled by the factors, averaged as a smoothed downscale averages (libvips's linear kernel).
bool resize(VipsImage* in, VipsRef& out, double xFactor, double yFactor);
// The top left width x height of the picture.
bool crop(VipsImage* in, VipsRef& out, int width, int height);
// The samples as floats.
bool toFloat(VipsImage* in, VipsRef& out);
// Alpha multiplied into the colours and back (the last band is alpha on 0 ... 255).
bool premultiply(VipsImage* in, VipsRef& out);
bool unpremultiply(VipsImage* in, VipsRef& out);
// Each pixel taken from the position that the map's two bands name, interpolated bilinearly.
bool mapim(VipsImage* in, VipsRef& out, VipsImage* map);
// The system's twirl with libvips working out its own map, as its users twirl: each pixel's offset from the
// centre (cx, cy in pixels) in polar form, its angle turned by degreesPerPixel times its distance, its
// distance scaled by radiusScale, back to a position held within the picture and resampled there
// bilinearly (mapim). The map is computed region by region in the same pipeline as the resampling.
bool twirl(VipsImage* in, VipsRef& out, double cx, double cy, double degreesPerPixel, double radiusScale);

// While on, the anchors are computed as they first stood, for figures to compare with those: the unsharp
// mask finds the smallest and the largest sample in two passes (vips_min, then vips_max) rather than one,
// the clamp is (|x - lo| - |x - hi| + lo + hi) / 2 and the blur is gaussianInRange().
void useFirstAnchors(bool on);

} // namespace VipsOps

} // namespace ZavrekBench
