// The jobs of the image processing benchmark done by libvips through its C API, in a process of their own
// that the benchmark starts as it starts the system's fresh copy, so that both are timed alike: from the
// read of the picture to the last file written, the program's start-up left out on both sides and the
// files read and written on both. Each job does the system's arithmetic: the same effects with the same
// clamps, the blur in float precision, 8-bit samples rounded to the nearest, JPEG at quality 100 without
// chroma subsampling, TIFF uncompressed.
//
//   zavrek-bench-vips-job TIMEFILE export IN.jpg OUT.jpg
//   zavrek-bench-vips-job TIMEFILE pipeline IN.tif OUT.tif SIDE MARGIN
//
// It writes the seconds of the job into TIMEFILE and answers 0 when the job was done.

#include "tools/VipsAnchors.h"

#include <vips/vips.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

using namespace ZavrekBench;

namespace {

// The system's unsharp mask of sigma 1 and amount 1 on a float picture: the picture plus its difference
// from its blur, limited to the picture's range.
bool sharpened(VipsImage* in, VipsRef& out)
{
    return VipsOps::unsharpMask(in, out, 1.0, 1.0);
}

// The float picture as 8-bit samples rounded to the nearest, as the system writes them.
bool asBytes(VipsImage* in, VipsRef& out)
{
    VipsRef rounded;
    return vips_rint(in, rounded.out(), nullptr) == 0 &&
           vips_cast_uchar(rounded.get(), out.out(), nullptr) == 0;
}

// Brightness +10 %, then the unsharp mask, saved as JPEG.
bool exportJob(const std::string& in, const std::string& out)
{
    VipsRef loaded(vips_image_new_from_file(in.c_str(), nullptr));
    VipsRef floats;
    VipsRef brightened;
    if (!loaded || !VipsOps::toFloat(loaded.get(), floats) ||
        !VipsOps::linearClamped(floats.get(), brightened, 1.0, 25.5))
        return false;
    VipsRef sharp;
    VipsRef bytes;
    return sharpened(brightened.get(), sharp) && asBytes(sharp.get(), bytes) &&
           vips_jpegsave(bytes.get(), out.c_str(), "Q", 100, "subsample_mode", VIPS_FOREIGN_SUBSAMPLE_OFF,
                         "strip", TRUE, nullptr) == 0;
}

// Cropped by the margin at every edge, sharpened, shrunk to 90 % by the linear kernel and saved as TIFF
// with an opaque alpha, as the system saves its canvas: the system's order, its effects before the export's
// resize.
bool pipelineJob(const std::string& in, const std::string& out, int side, int margin)
{
    VipsRef loaded(vips_image_new_from_file(in.c_str(), nullptr));
    VipsRef cropped;
    VipsRef floats;
    const int kept = side - 2 * margin;
    if (!loaded || vips_extract_area(loaded.get(), cropped.out(), margin, margin, kept, kept, nullptr) != 0 ||
        !VipsOps::toFloat(cropped.get(), floats))
        return false;
    VipsRef sharp;
    VipsRef shrunk;
    VipsRef bytes;
    VipsRef opaque;
    return sharpened(floats.get(), sharp) && VipsOps::resize(sharp.get(), shrunk, 0.9, 0.9) &&
           asBytes(shrunk.get(), bytes) &&
           vips_bandjoin_const1(bytes.get(), opaque.out(), 255.0, nullptr) == 0 &&
           vips_tiffsave(opaque.get(), out.c_str(), "compression", VIPS_FOREIGN_TIFF_COMPRESSION_NONE,
                         "strip", TRUE, nullptr) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 5 || !startVips(argv[0]))
        return 2;
    const std::string job = argv[2];
    const auto start = std::chrono::steady_clock::now();
    bool done = false;
    if (job == "export" && argc == 5)
        done = exportJob(argv[3], argv[4]);
    else if (job == "pipeline" && argc == 7)
        done = pipelineJob(argv[3], argv[4], std::atoi(argv[5]), std::atoi(argv[6]));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!done) {
        std::fprintf(stderr, "libvips: %s\n", vips_error_buffer());
        return 1;
    }
    std::FILE* file = std::fopen(argv[1], "w");
    if (!file)
        return 1;
    std::fprintf(file, "%.6f\n", seconds);
    return std::fclose(file) == 0 ? 0 : 1;
}
