// Times the read of bilevel TIFF files into the picture buffer (MImage::load, as an import reads them)
// beside libtiff's own decode of the same file (TIFFReadEncodedStrip of every strip of every page into a
// buffer of its own, new for each run as the picture's is) on one thread:
//
// - "page": a fax-like page of 5000 x 7000 pixels (lines of text-like marks on white), Group 4, one strip;
// - "pages": four A4 pages at 300 dpi (2480 x 3508), Group 4, strips of 64 rows, read as four slices.
//
// The reader decodes on the calling thread too. As the program runs it, a helper thread stores the decoded
// strips while the machine's load leaves a processor for it, and the pool faults the fresh buffer's pages in;
// --one-thread takes both away, so that the whole read runs on one thread as libtiff's decode does.
//
// The runs are interleaved (the read, the decode, then again) so that a change of the machine's load touches
// both alike; each figure is the median of the rounds (9 by default) with the spread (slowest less fastest,
// in percent of the median), and the ratio of the medians. The load of the machine is printed with every row.
//
//   zavrek-bilevel-tiff-bench [--rounds=N] [--only=page|pages] [--one-thread] [--folder=DIR] [--label=TEXT]
//
// --folder keeps the files there, written once and read again by later runs, so that the figures of two
// builds can be taken in turn on the same files; --label names the build in each row. Not a test.

#include "Core/BandSchedule.h"
#include "Core/ThreadPool.h"
#include "Media/Codecs/RowStrips.h"
#include "Media/MImage.h"
#include "tools/Spread.h"
#include "tools/WallClock.h"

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

// libtiff alone: every strip of every page decoded into one buffer, allocated for the run and not cleared.
bool decodeWithLibtiff(const std::string& path)
{
    TIFF* tif = TIFFOpen(path.c_str(), "r");
    if (!tif)
        return false;
    std::vector<std::unique_ptr<unsigned char[]>> pages;
    bool ok = true;
    do {
        const uint32_t strips = TIFFNumberOfStrips(tif);
        const tmsize_t stripSize = TIFFStripSize(tif);
        pages.emplace_back(new unsigned char[static_cast<std::size_t>(stripSize) * strips]);
        for (uint32_t s = 0; ok && s < strips; ++s)
            ok = TIFFReadEncodedStrip(tif, s, pages.back().get() + static_cast<std::size_t>(stripSize) * s,
                                      stripSize) >= 0;
    } while (ok && TIFFReadDirectory(tif));
    TIFFClose(tif);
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
    std::printf("%-7s %-14s %10s %8s %12s %8s %7s  %s\n", "file", "build", "read ms", "spread", "libtiff ms",
                "spread", "ratio", "load");
    int failures = 0;
    for (const Document& document : documents) {
        if (!only.empty() && only != document.name)
            continue;
        const std::string path = folder + "/" + document.name + ".tif";
        if (!std::filesystem::exists(path) && !writeDocument(path, document)) {
            std::fprintf(stderr, "cannot write %s\n", path.c_str());
            return 1;
        }
        std::vector<double> reads;
        std::vector<double> decodes;
        for (int round = 0; round < rounds; ++round) {
            Clock::time_point start = Clock::now();
            failures += readWithSystem(path, document) ? 0 : 1;
            reads.push_back(secondsSince(start) * 1000.0);
            start = Clock::now();
            failures += decodeWithLibtiff(path) ? 0 : 1;
            decodes.push_back(secondsSince(start) * 1000.0);
        }
        const Spread read = spreadOf(reads);
        const Spread decode = spreadOf(decodes);
        std::printf("%-7s %-14s %10.1f %7.0f%% %12.1f %7.0f%% %7.2f  %s\n", document.name, build.c_str(),
                    read.median, read.percent(), decode.median, decode.percent(), read.median / decode.median,
                    loadAverage().c_str());
        std::fflush(stdout);
    }
    if (scratch)
        std::filesystem::remove_all(folder);
    return failures == 0 ? 0 : 1;
}
