// Times the read of bilevel TIFF files into the picture buffer (MImage::load, as an import reads them)
// beside libtiff's own decode of the same file (TIFFReadEncodedStrip of every strip of every page into a
// buffer of its own) on one thread:
//
// - "page": a fax-like page of 5000 x 7000 pixels (lines of text-like marks on white), Group 4, one strip;
// - "pages": four A4 pages at 300 dpi (2480 x 3508), Group 4, strips of 64 rows, read as four slices.
//
// Each file is timed twice, each time with the same memory on both sides:
//
// - "fresh": both write into pages the system has just mapped and must clear first, as an import's new
//   picture is; libtiff's pages are mapped for each run and unmapped after it, as the picture's are;
// - "touched": both write into memory written before the clock: the picture takes the buffer of the run
//   before from the pool of spare buffers (as the frames of an export take them), libtiff decodes into the
//   buffers of the run before.
//
// Both sides include letting go of what they wrote. One untimed run of each goes first.
//
// The reader decodes on the calling thread too. As the program runs it, a helper thread stores the decoded
// strips while the machine's load leaves a processor for it, and the pool faults the fresh buffer's pages in;
// --one-thread takes both away, so that the whole read runs on one thread as libtiff's decode does. To give
// both sides the same processors, pin the whole program (taskset -c).
//
// The runs are interleaved (the read, the decode, then again) so that a change of the machine's load touches
// both alike; each figure is the median of the rounds (9 by default) with the spread (slowest less fastest,
// in percent of the median), and the ratio of the medians. The load of the machine is printed with every row.
//
//   zavrek-bilevel-tiff-bench [--rounds=N] [--only=page|pages] [--memory=fresh|touched] [--one-thread]
//                             [--folder=DIR] [--label=TEXT]
//
// --folder keeps the files there, written once and read again by later runs, so that the figures of two
// builds can be taken in turn on the same files (the last release's reader was timed so, this program built
// against it); --label names the build in each row. Not a test.

#include "Core/BandSchedule.h"
#include "Core/ThreadPool.h"
#include "Media/Codecs/RowStrips.h"
#include "Media/MImage.h"
#include "Media/Toolkit/SpareImages.h"
#include "tools/Spread.h"
#include "tools/WallClock.h"

#include <sys/mman.h>
#include <tiffio.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

using namespace ZavrekBench;

namespace {

struct Document
{
    const char* name;
    uint32_t width;
    uint32_t height;
    unsigned pages;
    uint32_t rowsPerStrip;
};

const Document documents[] = {{"page", 5000, 7000, 1, 7000}, {"pages", 2480, 3508, 4, 64}};

// Whether pixel (x, y) of a page is black: text lines of 40 rows with gaps of 24 inside margins of 300
// pixels, words of strokes one to six pixels wide, the pattern shifted from page to page.
bool inked(uint32_t x, uint32_t y, uint32_t width, uint32_t height, unsigned page)
{
    constexpr uint32_t margin = 300;
    if (x < margin || y < margin || x >= width - margin || y >= height - margin)
        return false;
    const uint32_t line = (y - margin) / 64;
    const uint32_t inLine = (y - margin) % 64;
    if (inLine >= 40)
        return false;
    const uint32_t hash = (line * 2654435761u) ^ (page * 40503u);
    const uint32_t column = x - margin + (hash >> 20) % 97;
    const uint32_t word = column / 180;
    if ((column % 180) >= 120 + (word * 7 + hash) % 50)
        return false;
    const uint32_t glyph = column / 18 + line * 31 + page * 7;
    const uint32_t stroke = column % 18;
    const uint32_t pen = 1 + (glyph * 13) % 6;
    const bool stem = stroke < pen || (stroke >= 9 && stroke < 9 + pen && glyph % 3 == 0);
    const bool bar =
        (inLine < 4 || (inLine >= 18 && inLine < 22) || inLine >= 36) && (glyph + inLine / 4) % 2 == 0;
    return stem || bar;
}

bool writeDocument(const std::string& path, const Document& document)
{
    TIFF* tif = TIFFOpen(path.c_str(), "w");
    if (!tif)
        return false;
    const std::size_t rowBytes = (document.width + 7) / 8;
    std::vector<unsigned char> row(rowBytes);
    bool ok = true;
    for (unsigned page = 0; ok && page < document.pages; ++page) {
        TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, document.width);
        TIFFSetField(tif, TIFFTAG_IMAGELENGTH, document.height);
        TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, 1);
        TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, 1);
        TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISWHITE);
        TIFFSetField(tif, TIFFTAG_COMPRESSION, COMPRESSION_CCITTFAX4);
        TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, document.rowsPerStrip);
        TIFFSetField(tif, TIFFTAG_XRESOLUTION, 300.0);
        TIFFSetField(tif, TIFFTAG_YRESOLUTION, 300.0);
        TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
        if (document.pages > 1) {
            TIFFSetField(tif, TIFFTAG_SUBFILETYPE, FILETYPE_PAGE);
            TIFFSetField(tif, TIFFTAG_PAGENUMBER, static_cast<uint16_t>(page),
                         static_cast<uint16_t>(document.pages));
        }
        for (uint32_t y = 0; ok && y < document.height; ++y) {
            std::fill(row.begin(), row.end(), 0);
            for (uint32_t x = 0; x < document.width; ++x)
                if (inked(x, y, document.width, document.height, page))
                    row[x / 8] |= static_cast<unsigned char>(0x80u >> (x % 8));
            ok = TIFFWriteScanline(tif, row.data(), y, 0) >= 0;
        }
        ok = ok && TIFFWriteDirectory(tif);
    }
    TIFFClose(tif);
    return ok;
}

// The pages libtiff decodes into: mapped afresh for each run, or kept from the run before.
class PageBuffers
{
public:
    explicit PageBuffers(bool fresh) : m_fresh(fresh) {}
    ~PageBuffers() { letGo(); }
    PageBuffers(const PageBuffers&) = delete;
    PageBuffers& operator=(const PageBuffers&) = delete;

    unsigned char* page(std::size_t index, std::size_t bytes)
    {
        if (index < m_pages.size())
            return m_pages[index].data;
        void* data = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (data == MAP_FAILED)
            return nullptr;
        if (!m_fresh)
            std::memset(data, 0xff, bytes);
        m_pages.push_back({static_cast<unsigned char*>(data), bytes});
        return m_pages.back().data;
    }

    // The end of a run: fresh pages are given back.
    void endRun()
    {
        if (m_fresh)
            letGo();
    }

private:
    struct Page
    {
        unsigned char* data;
        std::size_t bytes;
    };

    void letGo()
    {
        for (const Page& page : m_pages)
            ::munmap(page.data, page.bytes);
        m_pages.clear();
    }

    bool m_fresh;
    std::vector<Page> m_pages;
};

// libtiff alone: every strip of every page decoded into a buffer of the page's size.
bool decodeWithLibtiff(const std::string& path, PageBuffers& buffers)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return false;
    bool ok = true;
    std::size_t index = 0;
    do {
        const uint32_t strips = TIFFNumberOfStrips(tif);
        const tmsize_t stripSize = TIFFStripSize(tif);
        unsigned char* page = buffers.page(index++, static_cast<std::size_t>(stripSize) * strips);
        ok = page != nullptr;
        for (uint32_t s = 0; ok && s < strips; ++s)
            ok = TIFFReadEncodedStrip(tif, s, page + static_cast<std::size_t>(stripSize) * s, stripSize) >= 0;
    } while (ok && TIFFReadDirectory(tif));
    TIFFClose(tif);
    buffers.endRun();
    return ok;
}

bool readWithSystem(const std::string& path, const Document& document)
{
    auto image = NMedia::MImage::Create();
    const bool ok = image->load(path, 0);
    if (!ok)
        std::fprintf(stderr, "%s\n", image->messages().errorText().c_str());
    return ok && image->getWidth() == document.width && image->getDepth() == document.pages;
}

bool flag(int argc, char** argv, const char* name)
{
    for (int i = 1; i < argc; ++i)
        if (std::string(argv[i]) == std::string("--") + name)
            return true;
    return false;
}

std::string option(int argc, char** argv, const char* name, const std::string& otherwise)
{
    const std::string prefix = std::string("--") + name + "=";
    for (int i = 1; i < argc; ++i)
        if (std::strncmp(argv[i], prefix.c_str(), prefix.size()) == 0)
            return argv[i] + prefix.size();
    return otherwise;
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = std::max(1, std::atoi(option(argc, argv, "rounds", "9").c_str()));
    const std::string only = option(argc, argv, "only", "");
    const std::string memory = option(argc, argv, "memory", "");
    const std::string label = option(argc, argv, "label", "");
    std::string folder = option(argc, argv, "folder", "");
    const bool oneThread = flag(argc, argv, "one-thread");
    NCore::ThreadPool single(1);
    std::unique_ptr<NCore::BandSchedule::Override> schedule;
    if (oneThread) {
        NMedia::setHelperThreads(NMedia::HelperThreads::Never);
        schedule =
            std::make_unique<NCore::BandSchedule::Override>(NCore::BandSchedule::Settings{&single, 1, 0});
    }
    const std::string build = label + (oneThread ? " 1 thread" : "");
    const bool scratch = folder.empty();
    if (scratch) {
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
        folder = (base / ("zavrek-bilevel-bench-" + std::to_string(getpid()))).string();
    }
    std::filesystem::create_directories(folder);
    TIFFSetWarningHandler(nullptr);
    std::printf("%-7s %-8s %-14s %10s %8s %12s %8s %7s  %s\n", "file", "memory", "build", "read ms", "spread",
                "libtiff ms", "spread", "ratio", "load");
    int failures = 0;
    for (const Document& document : documents) {
        if (!only.empty() && only != document.name)
            continue;
        const std::string path = folder + "/" + document.name + ".tif";
        if (!std::filesystem::exists(path) && !writeDocument(path, document)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        for (const char* kind : {"fresh", "touched"}) {
            if (!memory.empty() && memory != kind)
                continue;
            const bool fresh = std::string(kind) == "fresh";
            // While it lives, a picture let go is kept for the next read of its sizes.
            std::unique_ptr<NMedia::SpareImages::Keeping> spares;
            if (!fresh)
                spares = std::make_unique<NMedia::SpareImages::Keeping>(1);
            PageBuffers buffers(fresh);
            failures += readWithSystem(path, document) ? 0 : 1;
            failures += decodeWithLibtiff(path, buffers) ? 0 : 1;
            std::vector<double> reads;
            std::vector<double> decodes;
            for (int round = 0; round < rounds; ++round) {
                Clock::time_point start = Clock::now();
                failures += readWithSystem(path, document) ? 0 : 1;
                reads.push_back(secondsSince(start) * 1000.0);
                start = Clock::now();
                failures += decodeWithLibtiff(path, buffers) ? 0 : 1;
                decodes.push_back(secondsSince(start) * 1000.0);
            }
            const Spread read = spreadOf(reads);
            const Spread decode = spreadOf(decodes);
            std::printf("%-7s %-8s %-14s %10.1f %7.0f%% %12.1f %7.0f%% %7.2f  %s\n", document.name, kind,
                        build.c_str(), read.median, read.percent(), decode.median, decode.percent(),
                        read.median / decode.median, loadAverage().c_str());
            std::fflush(stdout);
        }
    }
    if (scratch)
        std::filesystem::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
