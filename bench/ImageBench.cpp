// Image files in and out of the planar float buffer against the codec libraries alone, the conversion between
// the interleaved samples of a file and the planar buffer, thumbnails and halving against two image programs
// run on the same file, and the information of many files read without decoding.
//
// The argument is the picture's pixel count: 1000 for the smoke run, 24 megapixels (6000 x 4000) for the
// figures. Files go to /dev/shm where it exists, so that the disk does not enter the figures.

#include "BenchCommon.h"

#include "Media/Codecs/DecodedImage.h"
#include "Media/MImage.h"
#include "Media/MImageInfo.h"

#include <ImfRgbaFile.h>
#include <png.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
// libjpeg needs the standard definitions first.
#include <jpeglib.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace NMedia;

namespace {

constexpr long smallPixels = 1000;
constexpr long largePixels = 24000000;

// Wall-clock time decides the figures and the number of iterations. Processor time of this process
// would miss the work of the external programs, which run as child processes.
void pictureSizes(benchmark::internal::Benchmark* b)
{
    b->Arg(smallPixels)->Arg(largePixels)->Unit(benchmark::kMillisecond)->UseRealTime();
}

// Where a lambda uses the size, callers copy it into plain variables: clang lets a lambda capture no
// structured binding before C++20.
std::pair<unsigned, unsigned> sizeOf(long pixels)
{
    // Width times height equals the argument in both cases, 6000 x 4000 = 24000000 and 40 x 25 =
    // 1000, which the per-pixel figures depend on. Any other argument falls back to the small
    // picture, so a new size needs its own case here.
    return pixels == largePixels ? std::pair<unsigned, unsigned>{6000, 4000}
                                 : std::pair<unsigned, unsigned>{40, 25};
}

// Removed with everything in it when the program ends.
struct ScratchRoot
{
    std::string path;
    ScratchRoot()
    {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        // The process id keeps two runs at the same time out of each other's files.
        const auto made = base / ("zavrek-image-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(made);
        path = made.string();
    }
    ~ScratchRoot()
    {
        // The error code overload reports failure without throwing, which matters because an
        // exception leaving a destructor would end the program.
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
    }
};

// The folder comes into being on the first call and lives until static destruction, so paths built
// from it hold for all benchmarks.
const std::string& folder()
{
    static const ScratchRoot root;
    return root.path;
}

// A photograph's worth of structure: smooth light, edges and a little grain, in 8 bits and 16 bits.
uint16_t sample(unsigned x, unsigned y, unsigned c, unsigned width, unsigned height)
{
    // Channel c runs through c + 1 horizontal waves, so the three channels differ. The vertical
    // factor goes from 1 at the top to about -1 at the bottom, which keeps the light between 0.15
    // and 0.85.
    const double light = 0.5 + 0.35 * std::sin(x * 6.28 / width * (c + 1)) * std::cos(y * 3.14 / height);
    // Blocks of 97 x 61 pixels form diagonal bands, one in five brighter: block sums 0 and 5 are
    // raised, 1 to 4 are not. The small picture lies entirely in block 0, so it is raised evenly
    // and has no edge.
    const double edge = ((x / 97 + y / 61) % 5 == 0) ? 0.15 : 0.0;
    // Unsigned arithmetic wraps by definition, and the top eight bits serve as a repeatable noise
    // value from 0 to 255. The same coordinates give the same grain in each run.
    const unsigned grain = (x * 1103515245u + y * 12345u + c * 2654435761u) >> 24;
    // The clamp is needed: 0.85 light, 0.15 edge and 0.02 grain add up to 1.02, which would exceed
    // the range of 16 bits after scaling.
    const double v = std::min(1.0, std::max(0.0, light + edge + (grain / 255.0 - 0.5) * 0.04));
    return static_cast<uint16_t>(v * 65535.0);
}

struct Sources
{
    std::string jpeg, png, tiff, exr;
};

// The pictures are made once per size by the system itself, the EXR with the library.
const Sources& sources(long pixels)
{
    // Keyed by pixel count. The returned references stay valid when another size is added, because
    // map nodes do not move.
    static std::map<long, Sources> made;
    auto found = made.find(pixels);
    if (found != made.end())
        return found->second;
    const auto [width, height] = sizeOf(pixels);
    auto image = MImage::Create(static_cast<int>(width), static_cast<int>(height), 1, 3);
    float* values = image->getPixels();
    // OpenEXR takes interleaved half-float pixels, so the picture is built in this second buffer
    // alongside the planar one.
    std::vector<Imf::Rgba> half(static_cast<std::size_t>(width) * height);
    for (unsigned c = 0; c < 3; ++c)
        for (unsigned y = 0; y < height; ++y)
            for (unsigned x = 0; x < width; ++x) {
                const uint16_t v = sample(x, y, c, width, height);
                // Planar order: a whole channel, row by row, before the next. In the small picture
                // c = 1, y = 2, x = 3 lands at (25 + 2) * 40 + 3 = 1083. The factor maps 0 to
                // 65535 onto 0 to 255 and keeps the fraction, so the 16-bit TIFF can hold finer
                // steps than the 8-bit files.
                values[(static_cast<std::size_t>(c) * height + y) * width + x] = v * (255.0f / 65535.0f);
                Imf::Rgba& p = half[static_cast<std::size_t>(y) * width + x];
                (c == 0 ? p.r : c == 1 ? p.g : p.b) = v / 65535.0f;
                p.a = 1.0f;
            }
    Sources s;
    const std::string base = folder() + "/source-" + std::to_string(pixels);
    s.jpeg = base + ".jpg";
    s.png = base + ".png";
    s.tiff = base + ".tif";
    s.exr = base + ".exr";
    // The saves stop at the first failure, which is reported on stderr while the program carries
    // on.
    if (!image->save(s.jpeg, Bits8) || !image->save(s.png, Bits8) || !image->save(s.tiff, Bits16))
        std::fprintf(stderr, "cannot write the benchmark pictures: %s\n",
                     image->messages().errorText().c_str());
    Imf::RgbaOutputFile exr(s.exr.c_str(), static_cast<int>(width), static_cast<int>(height), Imf::WRITE_RGB);
    // The strides count pixels, not bytes: 1 to the next column, width to the next row. The frame
    // buffer has to be set before writePixels reads from it.
    exr.setFrameBuffer(half.data(), 1, width);
    exr.writePixels(static_cast<int>(height));
    // Leaving the function destroys the EXR output object, which completes the file before the
    // caller can open it.
    return made[pixels] = s;
}

// Milliseconds per run recorded for the ratios.
class Timer
{
public:
    void start() { m_start = std::chrono::steady_clock::now(); }
    void stop()
    {
        // Only spans closed by stop enter the total, so a run abandoned halfway leaves the mean
        // untouched.
        m_total +=
            std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - m_start).count();
        ++m_runs;
    }
    // Records nanoseconds per item, not per run: a mean run of 48 ms over 24000000 pixels gives 2.
    // Without a completed run nothing is recorded.
    void record(const std::string& name, long n) const
    {
        if (m_runs > 0)
            ZavrekBench::record(name, n, m_total / m_runs / static_cast<double>(n));
    }

private:
    std::chrono::steady_clock::time_point m_start;
    double m_total = 0;
    long m_runs = 0;
};

// The work returns whether it succeeded. Objects it creates inside are destroyed before it
// returns, so freeing the buffers belongs to the measured time just as allocating them does.
template <class Work> void measure(benchmark::State& state, const std::string& name, Work&& work)
{
    Timer timer;
    for (auto _ : state) {
        timer.start();
        if (!work()) {
            // SkipWithError only marks the benchmark as failed; a range-based loop still has to be
            // left explicitly. Runs completed before the failure are still recorded below.
            state.SkipWithError((name + " failed").c_str());
            break;
        }
        timer.stop();
    }
    timer.record(name, state.range(0));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * state.range(0));
}

// The buffer a library decodes into, new for every run as the image's buffer is: not cleared, and backed by
// huge pages as the image's buffer is, so that both sides pay the same first touch of fresh memory.
template <class T> class FreshBuffer
{
public:
    // The pointer is valid until the next allocate or the end of this object, which owns the
    // memory. The count is in elements, whereas the huge page advice takes bytes.
    T* allocate(std::size_t count)
    {
        // Without parentheses after the brackets, plain number types are left uninitialized.
        // Clearing them would touch the memory before the decoder does and distort the comparison.
        m_data.reset(new T[count]);
        // The advice has to come before the first write, since memory pages are assigned when
        // first touched.
        adviseHugePages(m_data.get(), count * sizeof(T));
        return m_data.get();
    }
    T* data() const { return m_data.get(); }

private:
    std::unique_ptr<T[]> m_data;
};

// The codec libraries alone, decoding into and encoding from their own interleaved buffers.

bool decodeJpeg(const std::string& path, FreshBuffer<unsigned char>& pixels)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    jpeg_decompress_struct info;
    jpeg_error_mgr error;
    // The error handler must be in place before the decompressor is created, because creation
    // itself can report errors through it.
    info.err = jpeg_std_error(&error);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, file);
    jpeg_read_header(&info, TRUE);
    // Set between reading the header, which chooses default output settings, and starting
    // decompression, which fixes them.
    info.out_color_space = JCS_RGB;
    jpeg_start_decompress(&info);
    // The output dimensions are final only after jpeg_start_decompress, so the buffer cannot be
    // sized earlier.
    const std::size_t stride = static_cast<std::size_t>(info.output_width) * info.output_components;
    unsigned char* to = pixels.allocate(stride * info.output_height);
    // The library advances output_scanline itself with each row read; the loop has no counter of
    // its own.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = to + stride * info.output_scanline;
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(file);
    return true;
}

bool encodeJpeg(const std::string& path, const unsigned char* pixels, unsigned width, unsigned height)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    jpeg_compress_struct info;
    jpeg_error_mgr error;
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    jpeg_stdio_dest(&info, file);
    info.image_width = width;
    info.image_height = height;
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    // The defaults depend on the input colour space, so that comes first; they also reset the
    // quality, so that comes after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < height) {
        // The library's row type is not const, though compression only reads the samples. The row
        // offset is in bytes, three per pixel.
        JSAMPROW row =
            const_cast<unsigned char*>(pixels) + static_cast<std::size_t>(width) * 3 * info.next_scanline;
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // Closing flushes the last buffered bytes, so a full disk may show only here; the result is
    // therefore part of the success value.
    return std::fclose(file) == 0;
}

bool decodePng(const std::string& path, FreshBuffer<unsigned char>& pixels)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    png_read_info(png, info);
    // No transformation is requested, so rows arrive as the file stores them. For 8-bit RGB that
    // is three bytes a pixel: 120 for a row of the small picture, 18000 for the large one.
    const std::size_t stride = png_get_rowbytes(png, info);
    const png_uint_32 height = png_get_image_height(png, info);
    unsigned char* to = pixels.allocate(stride * height);
    for (png_uint_32 y = 0; y < height; ++y)
        png_read_row(png, to + stride * y, nullptr);
    // Reads what follows the pixel data up to the end of the file, so the run covers the complete
    // file and not just the rows.
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    std::fclose(file);
    return true;
}

bool encodePng(const std::string& path, const unsigned char* pixels, unsigned width, unsigned height)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, file);
    // The header fields have to be set before png_write_info writes them. The layout matches what
    // decodePng delivers for an 8-bit RGB file, so its buffer can be passed straight in.
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (unsigned y = 0; y < height; ++y)
        png_write_row(png, pixels + static_cast<std::size_t>(width) * 3 * y);
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return std::fclose(file) == 0;
}

bool decodeTiff(const std::string& path, FreshBuffer<uint16_t>& pixels)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return false;
    uint32_t width = 0, height = 0;
    TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height);
    // Sized for three interleaved 16-bit samples per pixel, so the file must have that layout. The
    // count and the row offsets below are in samples, not bytes: 72000000 samples, or 144 MB, for
    // the large picture.
    uint16_t* to = pixels.allocate(static_cast<std::size_t>(width) * height * 3);
    for (uint32_t y = 0; y < height; ++y)
        TIFFReadScanline(tif, to + static_cast<std::size_t>(width) * 3 * y, y, 0);
    TIFFClose(tif);
    return true;
}

bool encodeTiff(const std::string& path, const uint16_t* pixels, unsigned width, unsigned height)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 3);
    TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 16);
    TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
    // The default strip size is worked out from the length of a row, so width, samples per pixel
    // and bits per sample must already be set.
    TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif, 0));
    // Rows are written in ascending order. The cast only satisfies the library's non-const
    // parameter.
    for (unsigned y = 0; y < height; ++y)
        TIFFWriteScanline(tif, const_cast<uint16_t*>(pixels) + static_cast<std::size_t>(width) * 3 * y, y, 0);
    TIFFClose(tif);
    return true;
}

bool decodeExr(const std::string& path, FreshBuffer<Imf::Rgba>& pixels)
{
    Imf::RgbaInputFile file(path.c_str());
    const Imath::Box2i window = file.dataWindow();
    // The data window's maximum is inclusive, hence the + 1: columns 0 to 5999 are 6000 wide.
    const int width = window.max.x - window.min.x + 1;
    const int height = window.max.y - window.min.y + 1;
    Imf::Rgba* to = pixels.allocate(static_cast<std::size_t>(width) * height);
    // The library addresses a pixel as base + x + y * width in window coordinates, so the base is
    // moved back to make the window's first pixel land on element 0. With a minimum of (2, 1) and
    // a width of 10 the base is to - 12, and pixel (2, 1) adds 2 + 10 again.
    file.setFrameBuffer(to - window.min.x - window.min.y * width, 1, width);
    file.readPixels(window.min.y, window.max.y);
    return true;
}

// Loading into the image buffer, and the library alone.

void ImageLoad(benchmark::State& state, const std::string& name, std::string Sources::*file)
{
    // The member pointer selects the format. Asking for the path here also makes the pictures on
    // first use, before timing begins.
    const std::string path = sources(state.range(0)).*file;
    measure(state, name, [&] {
        // A new image for each run, so that each load pays for its own buffer instead of reusing a
        // warm one.
        auto image = MImage::Create();
        return image->load(path, 0);
    });
}

void BM_ImageLoadJpeg(benchmark::State& state)
{
    ImageLoad(state, "ImageLoadJpeg", &Sources::jpeg);
}
void BM_ImageLoadPng(benchmark::State& state)
{
    ImageLoad(state, "ImageLoadPng", &Sources::png);
}
void BM_ImageLoadTiff16(benchmark::State& state)
{
    ImageLoad(state, "ImageLoadTiff16", &Sources::tiff);
}
void BM_ImageLoadExrHalf(benchmark::State& state)
{
    ImageLoad(state, "ImageLoadExrHalf", &Sources::exr);
}

// The four decoding benchmarks mirror the loads above: same file, and a buffer declared inside the
// work, so allocation, first touch and release count on both sides.
void BM_CodecDecodeJpeg(benchmark::State& state)
{
    const std::string path = sources(state.range(0)).jpeg;
    measure(state, "CodecDecodeJpeg", [&] {
        FreshBuffer<unsigned char> pixels;
        return decodeJpeg(path, pixels);
    });
}
void BM_CodecDecodePng(benchmark::State& state)
{
    const std::string path = sources(state.range(0)).png;
    measure(state, "CodecDecodePng", [&] {
        FreshBuffer<unsigned char> pixels;
        return decodePng(path, pixels);
    });
}
void BM_CodecDecodeTiff16(benchmark::State& state)
{
    const std::string path = sources(state.range(0)).tiff;
    measure(state, "CodecDecodeTiff16", [&] {
        FreshBuffer<uint16_t> pixels;
        return decodeTiff(path, pixels);
    });
}
void BM_CodecDecodeExrHalf(benchmark::State& state)
{
    const std::string path = sources(state.range(0)).exr;
    measure(state, "CodecDecodeExrHalf", [&] {
        // Imf::Rgba holds four half floats, 8 bytes a pixel, although the file is written without
        // alpha; the library fills in the fourth value.
        FreshBuffer<Imf::Rgba> pixels;
        return decodeExr(path, pixels);
    });
}

// Saving from the image buffer, and the library alone from the same picture's interleaved samples.

MImage::Shared loadedSource(long pixels, const std::string& path)
{
    static std::map<std::string, MImage::Shared> cache;
    // A reference to the cache slot, so loading fills the cache itself. After a failed load the
    // slot is emptied again: the caller gets null, and the next call makes another attempt.
    auto& image = cache[path];
    if (!image) {
        image = MImage::Create();
        if (!image->load(path, 0))
            image.reset();
    }
    (void)pixels;
    return image;
}

void ImageSave(benchmark::State& state, const std::string& name, const std::string& extension,
               ImageBitDepthEnum depth)
{
    // Loading happens before the timed work, so only the conversion and encoding of the save are
    // measured.
    auto image = loadedSource(state.range(0), sources(state.range(0)).png);
    const std::string target = folder() + "/saved-" + name + extension;
    // A null image makes the work report failure, which measure turns into a skipped benchmark.
    // Each run overwrites the same target, so the folder does not grow with the iterations.
    measure(state, name, [&] { return image && image->save(target, depth); });
}

void BM_ImageSaveJpeg(benchmark::State& state)
{
    ImageSave(state, "ImageSaveJpeg", ".jpg", Bits8);
}
void BM_ImageSavePng(benchmark::State& state)
{
    ImageSave(state, "ImageSavePng", ".png", Bits8);
}
void BM_ImageSaveTiff16(benchmark::State& state)
{
    ImageSave(state, "ImageSaveTiff16", ".tif", Bits16);
}

void BM_CodecEncodeJpeg(benchmark::State& state)
{
    // Filled once, outside the measured work, and then only read; the three encoding benchmarks
    // time nothing but the library's writing.
    FreshBuffer<unsigned char> pixels;
    decodePng(sources(state.range(0)).png, pixels);
    const auto size = sizeOf(state.range(0));
    const unsigned width = size.first;
    const unsigned height = size.second;
    const std::string target = folder() + "/codec.jpg";
    measure(state, "CodecEncodeJpeg", [&] { return encodeJpeg(target, pixels.data(), width, height); });
}
void BM_CodecEncodePng(benchmark::State& state)
{
    FreshBuffer<unsigned char> pixels;
    decodePng(sources(state.range(0)).png, pixels);
    const auto size = sizeOf(state.range(0));
    const unsigned width = size.first;
    const unsigned height = size.second;
    const std::string target = folder() + "/codec.png";
    measure(state, "CodecEncodePng", [&] { return encodePng(target, pixels.data(), width, height); });
}
void BM_CodecEncodeTiff16(benchmark::State& state)
{
    FreshBuffer<uint16_t> pixels;
    decodeTiff(sources(state.range(0)).tiff, pixels);
    const auto size = sizeOf(state.range(0));
    const unsigned width = size.first;
    const unsigned height = size.second;
    const std::string target = folder() + "/codec.tif";
    measure(state, "CodecEncodeTiff16", [&] { return encodeTiff(target, pixels.data(), width, height); });
}

// The conversions alone: interleaved 8-bit samples into the planar float buffer and back.

void BM_ConvertToPlanar(benchmark::State& state)
{
    const auto [width, height] = sizeOf(state.range(0));
    // One constant value is enough here, since the figure is about moving and converting samples
    // and not about compressing them.
    std::vector<unsigned char> samples(static_cast<std::size_t>(width) * height * 3, 100);
    DecodedImage image;
    if (!image.allocate(width, height, 1, 3, nullptr)) {
        state.SkipWithError("no memory");
        return;
    }
    // The first touch of a fresh buffer is not the conversion's cost.
    std::fill(image.data(), image.data() + image.planeSize() * 3, 0.0f);
    // The conversion benchmarks use the library's timing alone. They record nothing for the ratios
    // and report bytes per second instead.
    for (auto _ : state) {
        for (unsigned y = 0; y < height; ++y)
            image.storeRow(y, 0, samples.data() + static_cast<std::size_t>(width) * 3 * y, 3, 1.0f);
        benchmark::DoNotOptimize(image.data());
    }
    // Bytes read and written.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height * 3 * (1 + 4));
}

void BM_ConvertFromPlanar(benchmark::State& state)
{
    const auto [width, height] = sizeOf(state.range(0));
    DecodedImage image;
    if (!image.allocate(width, height, 1, 3, nullptr)) {
        state.SkipWithError("no memory");
        return;
    }
    // Filling also touches the whole buffer before the loop. The value has a fraction, so turning
    // it into a byte is a real conversion.
    std::fill(image.data(), image.data() + image.planeSize() * 3, 100.4f);
    const PlanarView view{image.data(), width, height, 1, 3};
    SampleLayout layout;
    // A single row buffer is reused for the whole picture, so writing the output adds no first
    // touch of fresh memory to the figure.
    std::vector<unsigned char> row(layout.rowBytes(width));
    for (auto _ : state) {
        for (unsigned y = 0; y < height; ++y)
            layout.pack(view, y, 0, row.data());
        benchmark::DoNotOptimize(row.data());
    }
    // Four bytes read as float and one written, the reverse of the conversion above.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * width * height * 3 * (4 + 1));
}

// The first touch of a fresh buffer, which a load pays beside the decoding: the planar float buffer of the
// picture (four bytes a sample) and the 8-bit interleaved buffer of the library alone, each written once.

void BM_FreshImageBuffer(benchmark::State& state)
{
    const auto size = sizeOf(state.range(0));
    const unsigned width = size.first;
    const unsigned height = size.second;
    // For the large picture this writes 72000000 floats, 288 MB, against 72 MB in the sample
    // buffer below. The difference is a cost that a load bears whatever the decoder's speed.
    measure(state, "FreshImageBuffer", [&] {
        auto image = MImage::Create(static_cast<int>(width), static_cast<int>(height), 1, 3);
        float* values = image->getPixels();
        std::fill(values, values + static_cast<std::size_t>(width) * height * 3, 1.0f);
        benchmark::DoNotOptimize(values);
        return true;
    });
}

void BM_FreshSampleBuffer(benchmark::State& state)
{
    const auto size = sizeOf(state.range(0));
    const unsigned width = size.first;
    const unsigned height = size.second;
    measure(state, "FreshSampleBuffer", [&] {
        // Declared inside the work, so that each run gets new memory; a buffer outside the lambda
        // would keep its pointer alive between runs.
        FreshBuffer<unsigned char> samples;
        const std::size_t count = static_cast<std::size_t>(width) * height * 3;
        unsigned char* values = samples.allocate(count);
        std::fill(values, values + count, static_cast<unsigned char>(1));
        benchmark::DoNotOptimize(samples.data());
        return true;
    });
}

// Thumbnails and halving: the operation alone on a loaded picture, the whole run from file to file, and the
// two programs doing the same from file to file.

void BM_ImageThumbnail256(benchmark::State& state)
{
    auto source = loadedSource(state.range(0), sources(state.range(0)).jpeg);
    measure(state, "ImageThumbnail256", [&] {
        // The operation changes the image in place, so each run works on its own copy of the
        // cached picture. The cost of the copy is part of the figure.
        auto image = MImage::CreateCopy(source);
        image->thumbnail(256, 256);
        return image->getWidth() > 0;
    });
}

void BM_ImageHalve(benchmark::State& state)
{
    auto source = loadedSource(state.range(0), sources(state.range(0)).jpeg);
    measure(state, "ImageHalve", [&] {
        auto image = MImage::CreateCopy(source);
        image->scale(0.5f, false, false);
        return image->getWidth() > 0;
    });
}

void BM_FileThumbnail256(benchmark::State& state)
{
    const std::string in = sources(state.range(0)).jpeg;
    const std::string out = folder() + "/thumb.jpg";
    // Covers reading, shrinking and writing in one run, to be comparable with the external
    // programs, which also go from file to file.
    measure(state, "FileThumbnail256", [&] {
        auto image = MImage::Create();
        if (!image->load(in, 0))
            return false;
        image->thumbnail(256, 256);
        return image->save(out, Bits8);
    });
}

void BM_FileHalve(benchmark::State& state)
{
    const std::string in = sources(state.range(0)).jpeg;
    const std::string out = folder() + "/half.jpg";
    measure(state, "FileHalve", [&] {
        auto image = MImage::Create();
        if (!image->load(in, 0))
            return false;
        image->scale(0.5f, false, false);
        return image->save(out, Bits8);
    });
}

// The arguments are put together by the callers, which also makes the source pictures, so neither
// is part of the measured time.
void runTool(benchmark::State& state, const std::string& name, const char* program,
             const std::string& arguments)
{
    // A missing program skips the benchmark with a message before the loop starts, rather than
    // timing a shell that finds nothing to run.
    if (access(program, X_OK) != 0) {
        state.SkipWithError(
            (std::string(program) + " is not installed (scripts/bench.sh installs it)").c_str());
        return;
    }
    // Output is discarded so that printing does not mix with the benchmark's own report; success
    // is judged by the exit status alone.
    const std::string command = std::string(program) + " " + arguments + " >/dev/null 2>&1";
    // The time includes starting a shell and the program, which weighs heavily on the 1000-pixel
    // picture and little on the large one.
    measure(state, name, [&] { return std::system(command.c_str()) == 0; });
}

void BM_VipsThumbnail256(benchmark::State& state)
{
    runTool(state, "VipsThumbnail256", "/usr/bin/vips",
            "thumbnail " + sources(state.range(0)).jpeg + " " + folder() +
                "/vips-thumb.jpg 256 --crop centre");
}
void BM_VipsHalve(benchmark::State& state)
{
    runTool(state, "VipsHalve", "/usr/bin/vips",
            "resize " + sources(state.range(0)).jpeg + " " + folder() + "/vips-half.jpg 0.5");
}
void BM_MagickThumbnail256(benchmark::State& state)
{
    // The ^ makes 256 the lower bound for both sides, so 6000 x 4000 becomes 384 x 256, and the
    // centred extent then cuts it to 256 x 256. The crop option of the other program likewise
    // fills the square.
    runTool(state, "MagickThumbnail256", "/usr/bin/convert-im6.q16",
            sources(state.range(0)).jpeg + " -thumbnail 256x256^ -gravity center -extent 256x256 " +
                folder() + "/magick-thumb.jpg");
}
void BM_MagickHalve(benchmark::State& state)
{
    runTool(state, "MagickHalve", "/usr/bin/convert-im6.q16",
            sources(state.range(0)).jpeg + " -resize 50% " + folder() + "/magick-half.jpg");
}

// The information of many files, read from their headers: the argument's pictures, a thousand files (ten in
// the smoke run) of the four formats.

void BM_ImageInfoPerFile(benchmark::State& state)
{
    const Sources& s = sources(state.range(0));
    const int count = state.range(0) == smallPixels ? 10 : 1000;
    std::vector<std::string> files;
    // The formats take turns by i % 4, so ten files are three JPEG, three PNG, two TIFF and two
    // EXR.
    const std::string* formats[4] = {&s.jpeg, &s.png, &s.tiff, &s.exr};
    for (int i = 0; i < count; ++i) {
        const std::string& original = *formats[i % 4];
        // Hard links give many file names without as many copies of the data. They need one file
        // system, which holds because the links lie in the same folder as the originals. The
        // original's extension is kept in the name.
        const std::string link =
            folder() + "/info-" + std::to_string(i) + std::filesystem::path(original).extension().string();
        std::error_code ec;
        if (!std::filesystem::exists(link))
            std::filesystem::create_hard_link(original, link, ec);
        files.push_back(link);
    }
    // The timer is used directly because measure would divide by the pixel count, whereas the cost
    // here is counted per file.
    Timer timer;
    for (auto _ : state) {
        timer.start();
        for (const auto& file : files)
            if (!MImageInfo::Create(file)) {
                // Returning here leaves before the timer records, so a failed benchmark yields no
                // figure per file.
                state.SkipWithError("a file could not be described");
                return;
            }
        timer.stop();
    }
    // Per file, not per pixel.
    timer.record("ImageInfoPerFile", count);
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * count);
}

// The variable exists only for its initializer, which registers the pairs during static
// initialization. The names must match those passed to measure letter for letter, because they are
// the only link between a pair and its figures.
const bool ratios = [] {
    ZavrekBench::addRatio("ImageLoadJpeg", "CodecDecodeJpeg");
    ZavrekBench::addRatio("ImageLoadPng", "CodecDecodePng");
    ZavrekBench::addRatio("ImageLoadTiff16", "CodecDecodeTiff16");
    ZavrekBench::addRatio("ImageLoadExrHalf", "CodecDecodeExrHalf");
    ZavrekBench::addRatio("ImageSaveJpeg", "CodecEncodeJpeg");
    ZavrekBench::addRatio("ImageSavePng", "CodecEncodePng");
    ZavrekBench::addRatio("ImageSaveTiff16", "CodecEncodeTiff16");
    // The file-to-file runs are paired with the external programs, and not the operations on a
    // loaded picture, which skip decoding and encoding.
    ZavrekBench::addRatio("FileThumbnail256", "MagickThumbnail256");
    ZavrekBench::addRatio("FileThumbnail256", "VipsThumbnail256");
    ZavrekBench::addRatio("FileHalve", "MagickHalve");
    ZavrekBench::addRatio("FileHalve", "VipsHalve");
    return true;
}();

} // namespace

// Benchmarks run in the order of registration by default, so each load or save stands next to its
// codec counterpart and the two are measured close together in time.
BENCHMARK(BM_ImageLoadJpeg)->Apply(pictureSizes);
BENCHMARK(BM_CodecDecodeJpeg)->Apply(pictureSizes);
BENCHMARK(BM_ImageLoadPng)->Apply(pictureSizes);
BENCHMARK(BM_CodecDecodePng)->Apply(pictureSizes);
BENCHMARK(BM_ImageLoadTiff16)->Apply(pictureSizes);
BENCHMARK(BM_CodecDecodeTiff16)->Apply(pictureSizes);
BENCHMARK(BM_ImageLoadExrHalf)->Apply(pictureSizes);
BENCHMARK(BM_CodecDecodeExrHalf)->Apply(pictureSizes);
BENCHMARK(BM_ImageSaveJpeg)->Apply(pictureSizes);
BENCHMARK(BM_CodecEncodeJpeg)->Apply(pictureSizes);
BENCHMARK(BM_ImageSavePng)->Apply(pictureSizes);
BENCHMARK(BM_CodecEncodePng)->Apply(pictureSizes);
BENCHMARK(BM_ImageSaveTiff16)->Apply(pictureSizes);
BENCHMARK(BM_CodecEncodeTiff16)->Apply(pictureSizes);
BENCHMARK(BM_ConvertToPlanar)->Apply(pictureSizes);
BENCHMARK(BM_ConvertFromPlanar)->Apply(pictureSizes);
BENCHMARK(BM_FreshImageBuffer)->Apply(pictureSizes);
BENCHMARK(BM_FreshSampleBuffer)->Apply(pictureSizes);
BENCHMARK(BM_ImageThumbnail256)->Apply(pictureSizes);
BENCHMARK(BM_ImageHalve)->Apply(pictureSizes);
BENCHMARK(BM_FileThumbnail256)->Apply(pictureSizes);
BENCHMARK(BM_VipsThumbnail256)->Apply(pictureSizes);
BENCHMARK(BM_MagickThumbnail256)->Apply(pictureSizes);
BENCHMARK(BM_FileHalve)->Apply(pictureSizes);
BENCHMARK(BM_VipsHalve)->Apply(pictureSizes);
BENCHMARK(BM_MagickHalve)->Apply(pictureSizes);
// Takes the same two arguments as the others, but here they also choose how many files are
// described.
BENCHMARK(BM_ImageInfoPerFile)->Apply(pictureSizes);
