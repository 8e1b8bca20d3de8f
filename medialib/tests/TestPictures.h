#pragma once

// Pictures written by the tests themselves with the codec libraries, so that every reader meets files that
// other programs could have written.

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ZavrekTest {

// The sample of channel c at (x, y), in the file's own range.
using SampleFunction = std::function<unsigned(unsigned x, unsigned y, unsigned c)>;

struct PngOptions
{
    int bits = 8;
    bool interlaced = false;
    // A palette picture of the given colours (RGB triples), with tRNS alpha per entry when given.
    std::vector<unsigned char> palette;
    std::vector<unsigned char> paletteAlpha;
};

bool writePng(const std::string& path, unsigned width, unsigned height, unsigned channels,
              const SampleFunction& sample, const PngOptions& options = PngOptions());

enum class JpegColours { Grey, Rgb, AdobeCmyk };
struct JpegOptions
{
    int quality = 95;
    bool progressive = false;
    // The bytes of an APP1 segment written after the header ("Exif", two zeros, a TIFF structure); none when
    // empty.
    std::string app1;
    // Colour at full resolution (4:4:4) rather than the library's halved chroma.
    bool fullChroma = false;
    // The blocks between two restart markers; none at 0.
    unsigned restartInterval = 0;
};
bool writeJpeg(const std::string& path, unsigned width, unsigned height, JpegColours colours,
               const SampleFunction& sample, const JpegOptions& options);
// An APP1 segment of Exif data whose first directory holds a tag before the Orientation tag and the
// Orientation tag itself, of the type given (3 short, 4 long), in the byte order given.
std::string exifOrientationSegment(unsigned orientation, bool bigEndian = false, uint16_t type = 3);
bool writeJpeg(const std::string& path, unsigned width, unsigned height, JpegColours colours,
               const SampleFunction& sample, int quality = 95);

struct TiffOptions
{
    int bits = 8;
    bool floating = false;
    // Signed integer samples (of 8 bits).
    bool signedSamples = false;
    bool separatePlanes = false;
    bool tiled = false;
    unsigned slices = 1;
    // What the extra sample of 2 and 4 channels is.
    uint16_t alpha = 2; // EXTRASAMPLE_UNASSALPHA
};
bool writeTiff(const std::string& path, unsigned width, unsigned height, unsigned channels,
               const SampleFunction& sample, const TiffOptions& options = TiffOptions());

// Channels "R", "G", "B" (and "A") or "Y", as half floats of sample / 255.
bool writeExr(const std::string& path, unsigned width, unsigned height, unsigned channels,
              const SampleFunction& sample);

struct GifFrame
{
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool interlaced = false;
    int transparent = -1;
    // Colours of the frame's own map (RGB triples); the global map when empty.
    std::vector<unsigned char> localMap;
    std::vector<unsigned char> indexes;
};
bool writeGif(const std::string& path, int width, int height, int background,
              const std::vector<unsigned char>& globalMap, const std::vector<GifFrame>& frames);

// A small uncompressed DNG of a Bayer sensor (RGGB, 16 bits) with camera data, which LibRaw develops for
// real.
struct DngOptions
{
    unsigned width = 64;
    unsigned height = 48;
    bool portrait = false;
    std::string make = "Zavrek";
    std::string model = "Test Camera";
    std::string artist = "A. Tester";
    std::string dateTime = "2021:06:15 12:30:45";
    double iso = 400;
    double exposure = 0.004;
    double fNumber = 5.6;
    double focal = 35;
};
bool writeDng(const std::string& path, const DngOptions& options = DngOptions());

// Runs a call that is handed a FIFO named like a picture, and answers whether it went by without waiting on
// the FIFO. A call still running after half a minute is let go by a writer that opens and closes the FIFO.
bool runsWithoutWaitingOn(const std::string& fifo, const std::function<void()>& call);

bool writeBytes(const std::string& path, const std::string& bytes);
std::string readBytes(const std::string& path);

// A PNG whose header reads and whose pixel data is broken off in the middle, as an interrupted download
// leaves it.
bool writeCutShortPng(const std::string& path);
// A baseline JPEG of 64 x 48 pixels broken off after 60% of its bytes, so that its last rows are missing;
// with nothingLeft, broken off right after the header of its scan.
bool writeCutShortJpeg(const std::string& path, bool nothingLeft = false);

// A smooth test pattern in 0..maximum that differs per channel.
SampleFunction gradient(unsigned maximum);

} // namespace ZavrekTest
