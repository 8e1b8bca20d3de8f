#pragma once

// Pictures written by the tests themselves with the codec libraries, so that every reader meets files that
// other programs could have written.

#include "Core/MessageLog.h"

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

// CMYK samples are written inverted (255 is no ink), as the convention has it, with or without the marker
// that says so; two channels are of no colour space.
enum class JpegColours { Grey, Rgb, AdobeCmyk, UnmarkedCmyk, TwoChannels };
struct JpegOptions
{
    int quality = 95;
    bool progressive = false;
    // The bytes of an APP1 segment written after the header ("Exif", two zeros, a TIFF structure); none when
    // empty.
    std::string app1;
    // Colour at full resolution (4:4:4) rather than the library's halved chroma.
    bool fullChroma = false;
    // Colour halved across only (4:2:2).
    bool halfWidthChroma = false;
    // The blocks between two restart markers; none at 0.
    unsigned restartInterval = 0;
    // Arithmetic coding in place of Huffman codes.
    bool arithmetic = false;
};
bool writeJpeg(const std::string& path, unsigned width, unsigned height, JpegColours colours,
               const SampleFunction& sample, const JpegOptions& options);
// A JPEG file as libjpeg alone decodes it at 1/reduction, with none of its warnings: its first rows (all of
// them for 0) in its own colour space (grey, RGB or, for CMYK files, CMYK), interleaved. Past the end of a
// file cut short these are the rows libjpeg makes up. Empty for a file libjpeg refuses.
struct JpegSamples
{
    unsigned width = 0;
    unsigned height = 0;
    unsigned components = 0;
    std::vector<unsigned char> samples;
};
JpegSamples decodeJpeg(const std::string& path, unsigned reduction, unsigned rows = 0);
// An APP1 segment of Exif data whose first directory holds a tag before the Orientation tag and the
// Orientation tag itself, of the type given (any of the TIFF integer types: 1 byte, 3 short, 4 long, 6, 8
// and 9 their signed forms), in the byte order given.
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

// A TIFF file of any layout, written with libtiff: its samples are given as the bits the file holds (the
// bit pattern of a float or a double for floating-point samples, the two's complement for signed ones).
struct TiffPicture
{
    uint32_t width = 1;
    uint32_t height = 1;
    uint16_t samples = 1;
    uint16_t bits = 8;
    uint16_t format = 1;      // SAMPLEFORMAT_UINT
    uint16_t photometric = 1; // PHOTOMETRIC_MINISBLACK
    uint16_t compression = 1; // COMPRESSION_NONE
    // 0 writes no Orientation tag.
    uint16_t orientation = 0;
    bool separatePlanes = false;
    // Tiles of 16 x 16 pixels; otherwise strips of rowsPerStrip rows.
    bool tiled = false;
    uint32_t rowsPerStrip = 2;
    std::vector<uint16_t> extraSamples;
    // The red entries, then the green ones, then the blue ones.
    std::vector<uint16_t> colourMap;
    // Written for YCbCr pictures; 1 x 1 stores a Y, Cb and Cr sample for every pixel.
    uint16_t subsampling[2] = {1, 1};
    std::function<uint64_t(uint32_t x, uint32_t y, unsigned sample)> sample;
    // Pages of the same layout, one directory each: page k holds the samples of rows k * height on.
    unsigned pages = 1;
};
bool writeTiffPicture(const std::string& path, const TiffPicture& picture);

// The bit patterns of floating-point samples.
uint64_t floatBits(float value);
uint64_t doubleBits(double value);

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
// The bytes of a DNG file writeDng wrote, with its sensor declared of the given size (its one strip as long
// as the sensor's samples) and of the given compression, its data as it was.
std::string dngDeclaring(std::string bytes, uint32_t width, uint32_t height, uint16_t compression = 1);
// A lossy DNG of side x side pixels of linear colour (three channels of 8 bits), in tiles of tile x tile
// pixels, each a baseline JPEG of its own.
bool writeLossyDng(const std::string& path, unsigned side, unsigned tile);

// Runs a call that is handed a FIFO named like a picture, and answers whether it went by without waiting on
// the FIFO. A call still running after half a minute is let go by a writer that opens and closes the FIFO.
bool runsWithoutWaitingOn(const std::string& fifo, const std::function<void()>& call);

// Whether every error of the log names the file, in quotes, and says more than its name.
bool namesInEveryError(const NCore::MessageLog& log, const std::string& path);

// Under AddressSanitizer a freed buffer's shadow, an eighth of its size, becomes resident.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool underAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool underAddressSanitizer = true;
#else
constexpr bool underAddressSanitizer = false;
#endif
#else
constexpr bool underAddressSanitizer = false;
#endif

// What AddressSanitizer keeps of the memory freed, resident, before it hands any of it out again (its
// quarantine, 256 MiB by default): a run that frees and makes buffers as it goes (an export band by band)
// holds that much more at its peak than without it.
constexpr long addressSanitizerQuarantineMiB = underAddressSanitizer ? 256 : 0;

// The mebibytes a read refused or cut short may make resident beside the declared picture of so many float
// values, whose own buffer is not one of them: under AddressSanitizer the freed buffer's shadow, an eighth of
// it, is written whole.
constexpr long peakAllowanceMiB(uint64_t declaredValues)
{
    return 96 + (underAddressSanitizer ? long(declaredValues * sizeof(float) >> 20) / 8 : 0);
}

// The lowest count bytes of a value, the lowest first, as little-endian file formats store numbers.
std::string littleEndian(unsigned count, uint64_t value);

bool writeBytes(const std::string& path, const std::string& bytes);
// The bytes deflated up to the last of them, with the stream left unfinished, as a writer broken off leaves
// it.
std::string deflatedSoFar(const std::string& bytes);
std::string readBytes(const std::string& path);

// A PNG whose header reads and whose pixel data is broken off inside its first row, as an interrupted
// download leaves it: nothing of its picture is left.
bool writeCutShortPng(const std::string& path);
// Noise, which does not compress: a row takes about as many bytes in the file as it holds.
unsigned incompressible(unsigned x, unsigned y, unsigned c);
// A baseline JPEG of 64 x 48 pixels broken off after 60% of its bytes, so that its last rows are missing;
// with nothingLeft, broken off right after the header of its scan.
bool writeCutShortJpeg(const std::string& path, bool nothingLeft = false);

// A smooth test pattern in 0..maximum that differs per channel.
SampleFunction gradient(unsigned maximum);

} // namespace ZavrekTest
