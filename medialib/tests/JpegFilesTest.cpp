// JPEG files as cameras and the world leave them: turned by the camera's Orientation tag, cut short by a
// copy broken off, damaged inside.

#include "Core/BandSchedule.h"
#include "Media/Codecs/JpegCodec.h"
#include "Media/Codecs/Orientation.h"
#include "Media/Codecs/RowStrips.h"
#include "Media/MImage.h"
#include "Media/MImageInfo.h"
#include "PeakMemory.h"
#include "ScratchFolder.h"
#include "TestPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

using namespace NMedia;
using namespace ZavrekTest;

namespace {

// A picture of detail everywhere: its data is spread over the whole file, so that a cut anywhere loses
// rows.
const SampleFunction texture = gradient(255);

std::vector<float> pixelOf(const MImage::Shared& image, unsigned x, unsigned y)
{
    const float* p = image->getPixels();
    const std::size_t plane = std::size_t(image->getWidth()) * image->getHeight();
    std::vector<float> values;
    for (unsigned c = 0; c < image->getSpectrum(); ++c)
        values.push_back(p[c * plane + std::size_t(y) * image->getWidth() + x]);
    return values;
}

// The picture of the file, decoded as it lies, as the tag's value shows it: where the file's first row and
// first column go, in the words the Exif standard defines the values with.
MImage::Shared turned(const MImage::Shared& plain, unsigned value)
{
    const unsigned w = unsigned(plain->getWidth()), h = unsigned(plain->getHeight());
    const bool sideways = value >= 5;
    const bool rowAtTopOrLeft = value == 1 || value == 2 || value == 5 || value == 8;
    const bool columnAtLeftOrTop = value == 1 || value == 4 || value == 5 || value == 6;
    auto out = MImage::Create(int(sideways ? h : w), int(sideways ? w : h), 1, plain->getSpectrum());
    const std::size_t plane = std::size_t(w) * h;
    const std::size_t outWidth = out->getWidth();
    for (unsigned c = 0; c < plain->getSpectrum(); ++c)
        for (unsigned y = 0; y < h; ++y)
            for (unsigned x = 0; x < w; ++x) {
                unsigned u = 0, v = 0;
                if (!sideways) {
                    u = columnAtLeftOrTop ? x : w - 1 - x;
                    v = rowAtTopOrLeft ? y : h - 1 - y;
                } else {
                    u = rowAtTopOrLeft ? y : h - 1 - y;
                    v = columnAtLeftOrTop ? x : w - 1 - x;
                }
                out->getPixels()[c * plane + v * outWidth + u] =
                    plain->getPixels()[c * plane + std::size_t(y) * w + x];
            }
    return out;
}

bool samePixels(const MImage::Shared& a, const MImage::Shared& b)
{
    return a->getWidth() == b->getWidth() && a->getHeight() == b->getHeight() &&
           a->getSpectrum() == b->getSpectrum() &&
           std::memcmp(a->getPixels(), b->getPixels(),
                       a->getWidth() * a->getHeight() * a->getSpectrum() * sizeof(float)) == 0;
}

} // namespace

// A photograph turned in the camera is shown upright on every way it is read: whole, at a reduced size, and
// straight into a frame of its upright size; its information gives the upright size too.
TEST(JpegOrientation, EveryTagValueShowsThePictureUpright)
{
    ScratchFolder folder;
    // A landscape sensor of 3:2, as a camera held upright writes its portraits.
    const unsigned width = 72, height = 48;
    ASSERT_TRUE(writeJpeg(folder / "plain.jpg", width, height, JpegColours::Rgb, texture));
    auto plain = MImage::Create();
    ASSERT_TRUE(plain->load(folder / "plain.jpg", 0));
    auto plainReduced = MImage::Create();
    ASSERT_TRUE(plainReduced->loadReduced(folder / "plain.jpg", 4));
    for (const bool bigEndian : {false, true})
        for (unsigned value = 1; value <= 8; ++value) {
            SCOPED_TRACE(std::to_string(value) + (bigEndian ? " big-endian" : " little-endian"));
            JpegOptions options;
            options.app1 = exifOrientationSegment(value, bigEndian, value == 6 && bigEndian ? 4 : 3);
            const std::string path = folder / ("turned" + std::to_string(value) + ".jpg");
            ASSERT_TRUE(writeJpeg(path, width, height, JpegColours::Rgb, texture, options));
            const bool sideways = value >= 5;
            const uint64_t uprightWidth = sideways ? height : width;
            const uint64_t uprightHeight = sideways ? width : height;

            NCore::MessageLog log;
            const auto info = MImageInfo::Create(path, &log);
            ASSERT_TRUE(info) << log.errorText();
            EXPECT_EQ(info->getWidthValue(), uprightWidth);
            EXPECT_EQ(info->getHeightValue(), uprightHeight);
            EXPECT_TRUE(log.empty()) << log.all().front().text;

            auto image = MImage::Create();
            ASSERT_TRUE(image->load(path, 0));
            EXPECT_TRUE(image->messages().empty());
            EXPECT_TRUE(samePixels(image, turned(plain, value)));

            auto reduced = MImage::Create();
            ASSERT_TRUE(reduced->loadReduced(path, 4));
            EXPECT_EQ(reduced->getUnscaledWidth(), uprightWidth);
            EXPECT_EQ(reduced->getUnscaledHeight(), uprightHeight);
            EXPECT_TRUE(samePixels(reduced, turned(plainReduced, value)));

            // A frame sized from the information is read into straight.
            auto frame = MImage::Create(int(info->getWidthValue()), int(info->getHeightValue()), 1, 3);
            bool into = false;
            MImage::Shared other;
            ASSERT_TRUE(frame->loadInto(path, 0, into, other));
            EXPECT_TRUE(into);
            EXPECT_FALSE(other);
            EXPECT_TRUE(samePixels(frame, image));
        }
}

// A portrait at a camera's size, its rows stored by a helper thread while the next ones decode.
TEST(JpegOrientation, ALargePortraitIsTurnedTheSameWithTheHelperThread)
{
    ScratchFolder folder;
    const unsigned width = 1536, height = 1024;
    JpegOptions options;
    options.quality = 90;
    ASSERT_TRUE(writeJpeg(folder / "plain.jpg", width, height, JpegColours::Rgb, texture, options));
    options.app1 = exifOrientationSegment(6, false);
    ASSERT_TRUE(writeJpeg(folder / "portrait.jpg", width, height, JpegColours::Rgb, texture, options));
    auto plain = MImage::Create();
    ASSERT_TRUE(plain->load(folder / "plain.jpg", 0));
    const auto expected = turned(plain, 6);
    for (const HelperThreads use : {HelperThreads::Never, HelperThreads::Always}) {
        setHelperThreads(use);
        auto image = MImage::Create();
        ASSERT_TRUE(image->load(folder / "portrait.jpg", 0));
        EXPECT_EQ(image->getWidth(), height);
        EXPECT_EQ(image->getHeight(), width);
        EXPECT_TRUE(samePixels(image, expected));
    }
    setHelperThreads(HelperThreads::WhileProcessorsAreFree);
}

// Exif data that leads nowhere is no orientation: offsets past the segment, counts larger than it holds,
// values outside 1 to 8, a wrong byte order mark. The picture is shown as it lies, and nothing outside the
// segment is read (the address sanitizer watches).
TEST(JpegOrientation, HostileExifDataIsShownAsItLies)
{
    const std::string good = exifOrientationSegment(6, false);
    ASSERT_EQ(exifOrientation(reinterpret_cast<const unsigned char*>(good.data()), good.size()).value(), 6u);
    const auto patched = [&](std::size_t at, const std::string& bytes) {
        std::string s = good;
        s.replace(at, bytes.size(), bytes);
        return s;
    };
    // Offsets within the TIFF structure, which starts 6 bytes into the segment.
    const struct
    {
        const char* name;
        std::string segment;
        // What is read: the entries that lie in the segment are.
        unsigned orientation = 1;
    } hostile[] = {
        {"directory past the end", patched(6 + 4, std::string("\xF0\xFF\xFF\xFF", 4))},
        {"directory at the last byte", patched(6 + 4, std::string("\x1D\x00\x00\x00", 4))},
        {"entry count past the end", patched(6 + 8, std::string("\xFF\xFF", 2)), 6},
        {"entry count past the end before the tag",
         patched(6 + 8, std::string("\xFF\xFF", 2)).substr(0, 6 + 8 + 2 + 12 + 11)},
        {"value 0", patched(6 + 8 + 2 + 12 + 8, std::string("\x00\x00", 2))},
        {"value 9", patched(6 + 8 + 2 + 12 + 8, std::string("\x09\x00", 2))},
        {"value 65535", patched(6 + 8 + 2 + 12 + 8, std::string("\xFF\xFF", 2))},
        {"count 0", patched(6 + 8 + 2 + 12 + 4, std::string("\x00\x00\x00\x00", 4))},
        // Three shorts do not fit the entry, which holds their offset in their place.
        {"count 3", patched(6 + 8 + 2 + 12 + 4, std::string("\x03\x00\x00\x00", 4))},
        {"type ASCII", patched(6 + 8 + 2 + 12 + 2, std::string("\x02\x00", 2))},
        {"byte order mark", patched(6, "IM")},
        {"magic number", patched(6 + 2, std::string("\x2B\x00", 2))},
        {"cut inside the tag", good.substr(0, 6 + 8 + 2 + 12 + 6)},
        {"cut inside the header", good.substr(0, 9)},
        {"no Exif name", patched(0, "Exig")},
    };
    ScratchFolder folder;
    auto plain = MImage::Create();
    ASSERT_TRUE(writeJpeg(folder / "plain.jpg", 40, 24, JpegColours::Rgb, texture));
    ASSERT_TRUE(plain->load(folder / "plain.jpg", 0));
    for (const auto& c : hostile) {
        SCOPED_TRACE(c.name);
        // Read from a buffer of its own size, so that a read past it is seen.
        std::vector<unsigned char> bytes(c.segment.begin(), c.segment.end());
        EXPECT_EQ(exifOrientation(bytes.data(), bytes.size()).value(), c.orientation);
        JpegOptions options;
        options.app1 = c.segment;
        ASSERT_TRUE(writeJpeg(folder / "hostile.jpg", 40, 24, JpegColours::Rgb, texture, options));
        auto image = MImage::Create();
        ASSERT_TRUE(image->load(folder / "hostile.jpg", 0));
        EXPECT_TRUE(samePixels(image, turned(plain, c.orientation)));
        const auto info = MImageInfo::Create(folder / "hostile.jpg");
        ASSERT_TRUE(info);
        EXPECT_EQ(info->getWidthValue(), c.orientation == 1 ? 40u : 24u);
    }
    EXPECT_EQ(exifOrientation(nullptr, 0).value(), 1u);
}

// The tag is a short by the standard, but writers store it with any of the integer types, signed or not: each
// is taken, in either byte order, on its own and in a file. A type of no integer says nothing.
TEST(JpegOrientation, TheTagOfEveryIntegerTypeIsTaken)
{
    const struct
    {
        const char* name;
        uint16_t type;
        bool taken;
    } types[] = {
        {"BYTE", 1, true},   {"SHORT", 3, true}, {"LONG", 4, true},      {"SBYTE", 6, true},
        {"SSHORT", 8, true}, {"SLONG", 9, true}, {"RATIONAL", 5, false}, {"UNDEFINED", 7, false},
    };
    ScratchFolder folder;
    ASSERT_TRUE(writeJpeg(folder / "plain.jpg", 40, 24, JpegColours::Rgb, texture));
    auto plain = MImage::Create();
    ASSERT_TRUE(plain->load(folder / "plain.jpg", 0));
    for (const auto& t : types)
        for (const bool bigEndian : {false, true}) {
            SCOPED_TRACE(std::string(t.name) + (bigEndian ? " big-endian" : " little-endian"));
            for (const unsigned value : {3u, 6u, 8u}) {
                const std::string segment = exifOrientationSegment(value, bigEndian, t.type);
                const std::vector<unsigned char> bytes(segment.begin(), segment.end());
                EXPECT_EQ(exifOrientation(bytes.data(), bytes.size()).value(), t.taken ? value : 1u) << value;
            }
            // Minus six, which no value of the tag is.
            const std::string negative = exifOrientationSegment(0xFFFFFFFAu, bigEndian, t.type);
            const std::vector<unsigned char> bytes(negative.begin(), negative.end());
            EXPECT_EQ(exifOrientation(bytes.data(), bytes.size()).value(), 1u);

            JpegOptions options;
            options.app1 = exifOrientationSegment(6, bigEndian, t.type);
            ASSERT_TRUE(writeJpeg(folder / "turned.jpg", 40, 24, JpegColours::Rgb, texture, options));
            auto image = MImage::Create();
            ASSERT_TRUE(image->load(folder / "turned.jpg", 0));
            EXPECT_TRUE(samePixels(image, turned(plain, t.taken ? 6 : 1)));
        }
}

namespace {

// Where the segments of a marker start in a JPEG file (at their 0xFF).
std::vector<std::size_t> markersIn(const std::string& bytes, unsigned char marker)
{
    std::vector<std::size_t> at;
    for (std::size_t i = 0; i + 1 < bytes.size(); ++i)
        if (uint8_t(bytes[i]) == 0xFF && uint8_t(bytes[i + 1]) == marker)
            at.push_back(i);
    return at;
}

// The end of the segment that starts at the position: its marker, its length and what the length counts.
std::size_t segmentEnd(const std::string& bytes, std::size_t at)
{
    return at + 2 + ((std::size_t(uint8_t(bytes[at + 2])) << 8) | uint8_t(bytes[at + 3]));
}

// The frame header (baseline or progressive) of a JPEG file libjpeg wrote, which precedes its tables of
// codes: its marker's position.
std::size_t frameHeader(const std::string& bytes)
{
    // Huffman coded baseline and progressive, arithmetic coded sequential and progressive.
    for (const unsigned char marker : {0xC0, 0xC2, 0xC9, 0xCA})
        if (const auto at = markersIn(bytes, marker); !at.empty())
            return at.front();
    return std::string::npos;
}

// The bytes of a JPEG file whose frame header declares a picture of width x height in place of its own.
std::string declaring(std::string bytes, unsigned width, unsigned height)
{
    const std::size_t at = frameHeader(bytes);
    bytes[at + 5] = char(height >> 8);
    bytes[at + 6] = char(height & 0xFF);
    bytes[at + 7] = char(width >> 8);
    bytes[at + 8] = char(width & 0xFF);
    return bytes;
}

// The file up to its first scan's header, and count bytes of its data.
std::string toScanData(const std::string& bytes, std::size_t count = 0)
{
    return bytes.substr(0, segmentEnd(bytes, markersIn(bytes, 0xDA).front()) + count);
}

// The file without its end marker.
std::string withoutEnd(const std::string& bytes)
{
    return bytes.substr(0, bytes.size() - 2);
}

// Where the data of the file's first scan ends: at the next marker after its header (a stuffed zero and a
// restart marker are part of the data).
std::size_t firstScanEnd(const std::string& bytes)
{
    std::size_t at = segmentEnd(bytes, markersIn(bytes, 0xDA).front());
    while (at + 1 < bytes.size() &&
           (uint8_t(bytes[at]) != 0xFF || bytes[at + 1] == 0 || (uint8_t(bytes[at + 1]) & 0xF8) == 0xD0))
        ++at;
    return at;
}

} // namespace

// A JPEG file that ends early gives what can be read of it and says so, naming the file, on its open and in
// its information, as the import reads it; one with nothing of its picture left is refused. The same holds
// whether its data is Huffman or arithmetic coded: the arithmetic decoder, which may meet the end of its data
// before its last blocks by the standard, goes on without a word where the file ends.
TEST(JpegCutShort, WhatIsLeftIsReadWithAWarningAndNothingLeftIsRefused)
{
    ScratchFolder folder;
    const unsigned width = 160, height = 120;
    for (const bool arithmetic : {false, true}) {
        SCOPED_TRACE(arithmetic ? "arithmetic coded" : "Huffman coded");
        JpegOptions plain;
        plain.arithmetic = arithmetic;
        ASSERT_TRUE(writeJpeg(folder / "baseline.jpg", width, height, JpegColours::Rgb, texture, plain));
        JpegOptions progressive = plain;
        progressive.progressive = true;
        ASSERT_TRUE(
            writeJpeg(folder / "progressive.jpg", width, height, JpegColours::Rgb, texture, progressive));
        const std::string baseline = readBytes(folder / "baseline.jpg");
        const std::string layered = readBytes(folder / "progressive.jpg");
        const auto scans = markersIn(baseline, 0xDA);
        const auto layers = markersIn(layered, 0xDA);
        ASSERT_EQ(scans.size(), 1u);
        ASSERT_GE(layers.size(), 5u);

        const std::string cut = "is cut short: its last rows are missing";
        const std::string soft = "is cut short: part of its picture lacks detail";
        const std::string between = "is cut short: its picture lacks detail";
        const struct
        {
            const char* name;
            std::string bytes;
            // The warning, or the error of a refusal; empty for a picture read whole and silently.
            std::string said;
            bool refused;
        } cases[] = {
            {"cut.jpg", baseline.substr(0, baseline.size() * 6 / 10), cut, false},
            // Inside the last band of rows: the arithmetic decoder cannot tell that from the end of a scan
            // whose last bytes its encoder left out, as its standard lets it.
            {"nearly.jpg", baseline.substr(0, baseline.size() - 40), arithmetic ? "" : cut, false},
            {"last-bands.jpg", baseline.substr(0, baseline.size() * 8 / 10), cut, false},
            {"first-scan.jpg", layered.substr(0, (layers[0] + layers[1]) / 2), cut, false},
            {"later-scan.jpg", layered.substr(0, (layers[3] + layers[4]) / 2), soft, false},
            {"between-scans.jpg", layered.substr(0, layers[3]), between, false},
            {"endless.jpg", baseline.substr(0, baseline.size() - 2), "", false},
            {"trailing.jpg", baseline + std::string(3000, 'x'), "", false},
            {"no-data.jpg", baseline.substr(0, segmentEnd(baseline, scans[0])),
             "is cut short: none of its picture is left", true},
            {"first-row.jpg", baseline.substr(0, segmentEnd(baseline, scans[0]) + 30),
             "is cut short: none of its picture is left", true},
            {"headless.jpg", baseline.substr(0, scans[0]), "is cut short: it ends before its picture", true},
        };
        auto whole = MImage::Create();
        ASSERT_TRUE(whole->load(folder / "baseline.jpg", 0));
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            const std::string path = folder / c.name;
            ASSERT_TRUE(writeBytes(path, c.bytes));
            const std::string said = c.said.empty() ? std::string() : "\"" + path + "\" " + c.said;
            auto image = MImage::Create();
            const bool loaded = image->load(path, 0);
            NCore::MessageLog log;
            const auto info = MImageInfo::Create(path, &log);
            auto reduced = MImage::Create();
            const bool loadedReduced = reduced->loadReduced(path, 4);
            if (c.refused) {
                EXPECT_FALSE(loaded);
                EXPECT_EQ(image->messages().firstError(), said);
                EXPECT_FALSE(info);
                EXPECT_EQ(log.firstError(), said);
                EXPECT_FALSE(loadedReduced);
                EXPECT_EQ(reduced->messages().firstError(), said);
                continue;
            }
            ASSERT_TRUE(loaded) << image->messages().errorText();
            ASSERT_TRUE(info) << log.errorText();
            ASSERT_TRUE(loadedReduced) << reduced->messages().errorText();
            EXPECT_EQ(image->getWidth(), width);
            EXPECT_EQ(image->getHeight(), height);
            const auto expected = said.empty() ? std::vector<std::string>{} : std::vector<std::string>{said};
            EXPECT_EQ(image->messages().texts(NCore::MessageLog::Severity::Warning), expected);
            EXPECT_EQ(log.texts(NCore::MessageLog::Severity::Warning), expected);
            EXPECT_FALSE(image->messages().hasErrors());
            EXPECT_EQ(reduced->messages().texts(NCore::MessageLog::Severity::Warning), expected);
        }

        // What is left of the cut baseline picture is the whole picture's, row for row.
        auto part = MImage::Create();
        ASSERT_TRUE(part->load(folder / "cut.jpg", 0));
        for (unsigned y = 0; y < height * 4 / 10; ++y)
            for (unsigned x = 0; x < width; x += 7)
                ASSERT_EQ(pixelOf(part, x, y), pixelOf(whole, x, y)) << x << "," << y;
        auto endless = MImage::Create();
        ASSERT_TRUE(endless->load(folder / "endless.jpg", 0));
        EXPECT_TRUE(samePixels(endless, whole));
    }
}

// A file that declares a picture of gigabytes and is cut right after its scan's header or inside its first
// row of blocks is refused, as having none of its picture left, by every read and by the information reader,
// and the refusal costs no memory: the decode stops at the first row the decoder would make up in place of
// the data, serially and in bands, and a progressive file's at its first scan, Huffman or arithmetic coded.
TEST(JpegCutShort, AFileWithNoneOfItsPictureLeftCostsNoMemory)
{
    ScratchFolder folder;
    ASSERT_TRUE(writeJpeg(folder / "rgb.jpg", 32, 32, JpegColours::Rgb, texture));
    ASSERT_TRUE(writeJpeg(folder / "grey.jpg", 32, 32, JpegColours::Grey, texture));
    JpegOptions progressive;
    progressive.progressive = true;
    ASSERT_TRUE(writeJpeg(folder / "progressive.jpg", 32, 32, JpegColours::Rgb, texture, progressive));
    JpegOptions arithmetic;
    arithmetic.arithmetic = true;
    ASSERT_TRUE(writeJpeg(folder / "arithmetic.jpg", 32, 32, JpegColours::Rgb, texture, arithmetic));
    arithmetic.progressive = true;
    ASSERT_TRUE(
        writeJpeg(folder / "arithmetic-progressive.jpg", 32, 32, JpegColours::Rgb, texture, arithmetic));
    // The small picture's data, without the end marker after it, ends inside the first row of blocks of the
    // declared one.
    const std::string rgb = declaring(readBytes(folder / "rgb.jpg"), 12000, 12000);
    const std::string grey = declaring(readBytes(folder / "grey.jpg"), 20000, 13000);
    const std::string layered = declaring(readBytes(folder / "progressive.jpg"), 12000, 12000);
    const std::string coded = declaring(readBytes(folder / "arithmetic.jpg"), 12000, 12000);
    const std::string codedLayers = declaring(readBytes(folder / "arithmetic-progressive.jpg"), 12000, 12000);
    const struct
    {
        const char* name;
        std::string bytes;
        uint64_t values;
    } cases[] = {
        {"header.jpg", toScanData(rgb), 12000ull * 12000 * 3},
        {"first-row.jpg", withoutEnd(rgb), 12000ull * 12000 * 3},
        {"grey-header.jpg", toScanData(grey), 20000ull * 13000},
        {"grey-first-row.jpg", withoutEnd(grey), 20000ull * 13000},
        {"progressive-header.jpg", toScanData(layered), 12000ull * 12000 * 3},
        {"progressive-first-row.jpg", toScanData(layered, 5), 12000ull * 12000 * 3},
        {"arithmetic-header.jpg", toScanData(coded), 12000ull * 12000 * 3},
        {"arithmetic-first-row.jpg", withoutEnd(coded), 12000ull * 12000 * 3},
        {"arithmetic-progressive-first-row.jpg", toScanData(codedLayers, 5), 12000ull * 12000 * 3},
    };
    for (const auto& c : cases) {
        const std::string path = folder / c.name;
        ASSERT_TRUE(writeBytes(path, c.bytes));
        ASSERT_LT(c.bytes.size(), 4096u);
        const std::string refusal = "\"" + path + "\" is cut short: none of its picture is left";
        for (const HelperThreads use : {HelperThreads::Never, HelperThreads::Always}) {
            SCOPED_TRACE(std::string(c.name) + (use == HelperThreads::Always ? " in bands" : " serially"));
            const auto refused = [&] {
                setHelperThreads(use);
                auto image = MImage::Create();
                auto reduced = MImage::Create();
                NCore::MessageLog log;
                const bool asExpected = !image->load(path, 0) && image->messages().firstError() == refusal &&
                                        !reduced->loadReduced(path, 8) &&
                                        reduced->messages().firstError() == refusal &&
                                        !MImageInfo::Create(path, &log) && log.firstError() == refusal;
                return asExpected ? std::string() : "not refused so by each read";
            };
            GTEST_FLAG_SET(death_test_style, "threadsafe");
            EXPECT_EXIT(exitWithPeakGrowth(refused, peakAllowanceMiB(c.values), folder.path()),
                        testing::ExitedWithCode(0), "")
                << "each read refuses it with: " << refusal;
        }
    }
}

// The information of a progressive file that declares a picture of gigabytes and is cut short costs what its
// header does: it tells how the file is cut, as a read would, without decoding the coefficients of the
// declared picture, over which every scan of the data would spread them: the scans of a small picture, cut
// inside a later scan or between two, and the first scan of a picture one band of rows high cut inside it.
// Measured in a process of its own.
TEST(JpegCutShort, TheInformationOfALargeProgressiveFileCutShortCostsAHeader)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder folder;
    JpegOptions progressive;
    progressive.progressive = true;
    progressive.fullChroma = true;
    ASSERT_TRUE(writeJpeg(folder / "rgb.jpg", 32, 32, JpegColours::Rgb, texture, progressive));
    ASSERT_TRUE(writeJpeg(folder / "grey.jpg", 32, 32, JpegColours::Grey, texture, progressive));
    // Flat, so that its first scan's data is small.
    ASSERT_TRUE(writeJpeg(
        folder / "band.jpg", 16384, 32, JpegColours::Rgb, [](unsigned, unsigned, unsigned) { return 128u; },
        progressive));
    // The largest picture the pixel limit lets through.
    const std::string rgb = declaring(readBytes(folder / "rgb.jpg"), 16384, 16384);
    const std::string grey = declaring(readBytes(folder / "grey.jpg"), 12000, 12000);
    const std::string band = declaring(readBytes(folder / "band.jpg"), 16384, 16384);
    const auto layers = markersIn(rgb, 0xDA);
    ASSERT_GE(layers.size(), 5u);
    const std::size_t firstData = segmentEnd(band, markersIn(band, 0xDA).front());
    const std::size_t firstEnd = firstScanEnd(band);
    const struct
    {
        const char* name;
        std::string bytes;
        const char* said;
    } cases[] = {
        {"inside-a-scan.jpg", withoutEnd(rgb), "is cut short: part of its picture lacks detail"},
        {"between-scans.jpg", rgb.substr(0, layers[3]), "is cut short: its picture lacks detail"},
        {"grey.jpg", withoutEnd(grey), "is cut short: part of its picture lacks detail"},
        {"inside-the-first-scan.jpg", band.substr(0, firstData + (firstEnd - firstData) * 6 / 10),
         "is cut short: its last rows are missing"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        ASSERT_TRUE(writeBytes(path, c.bytes));
        ASSERT_LT(c.bytes.size(), 8192u);
        const std::string said = "\"" + path + "\" " + c.said;
        const auto described = [path, said]() -> std::string {
            NCore::MessageLog log;
            const auto info = MImageInfo::Create(path, &log);
            if (!info)
                return "no information: " + log.errorText();
            const auto warnings = log.texts(NCore::MessageLog::Severity::Warning);
            if (std::find(warnings.begin(), warnings.end(), said) == warnings.end())
                return "not told: " + said;
            return {};
        };
        EXPECT_EXIT(exitWithPeakGrowth(described, 96, folder.path()), testing::ExitedWithCode(0), "")
            << "its information tells: " << said;
    }
}

// Damage inside a file that reads to its end is told too, with the decoder's own words.
TEST(JpegCutShort, DamageInsideTheDataIsAWarning)
{
    ScratchFolder folder;
    ASSERT_TRUE(writeJpeg(folder / "whole.jpg", 160, 120, JpegColours::Rgb, texture));
    const std::string whole = readBytes(folder / "whole.jpg");
    // Bytes before the end marker, as some writers leave them, spoil nothing and are no damage.
    ASSERT_TRUE(writeBytes(folder / "padded.jpg",
                           whole.substr(0, whole.size() - 2) + std::string(16, '\0') + "\xFF\xD9"));
    auto padded = MImage::Create();
    ASSERT_TRUE(padded->load(folder / "padded.jpg", 0));
    EXPECT_TRUE(padded->messages().empty()) << padded->messages().all().front().text;
    std::string bytes = whole;
    // A restart marker the file has no restart interval for ends the scan's data early.
    const std::size_t middle = bytes.size() / 2;
    bytes[middle] = '\xFF';
    bytes[middle + 1] = '\xD3';
    ASSERT_TRUE(writeBytes(folder / "damaged.jpg", bytes));
    auto image = MImage::Create();
    ASSERT_TRUE(image->load(folder / "damaged.jpg", 0)) << image->messages().errorText();
    const auto warnings = image->messages().texts(NCore::MessageLog::Severity::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0].rfind("\"" + folder / "damaged.jpg" +
                                    "\" is damaged, and parts of its picture may be wrong: ",
                                0),
              0u)
        << warnings[0];
}

// The information reader holds a picture to the pixel limit before it decodes anything, as a read does: a
// file that declares more pixels than an image may hold is refused, whole or damaged, at no cost.
TEST(JpegRefusals, APictureAboveThePixelLimitIsRefusedBeforeItsDataIsRead)
{
    ScratchFolder folder;
    JpegOptions progressive;
    progressive.progressive = true;
    ASSERT_TRUE(writeJpeg(folder / "small.jpg", 32, 32, JpegColours::Rgb, texture, progressive));
    const std::string huge = declaring(readBytes(folder / "small.jpg"), 19789, 19789);
    // Without its end marker the information reader would decode what the file holds to tell what a read
    // finds.
    for (const auto& [name, bytes] : {std::pair<const char*, std::string>{"whole.jpg", huge},
                                      std::pair<const char*, std::string>{"cut.jpg", withoutEnd(huge)}}) {
        SCOPED_TRACE(name);
        const std::string path = folder / name;
        ASSERT_TRUE(writeBytes(path, bytes));
        const std::string refusal =
            "\"" + path + "\" cannot be read: its picture of 19789 x 19789 pixels is larger than the " +
            std::to_string(MImage::getPixelLimit()) + " pixels an image may hold";
        const auto refused = [&] {
            auto image = MImage::Create();
            NCore::MessageLog log;
            const bool asExpected = !MImageInfo::Create(path, &log) && log.firstError() == refusal &&
                                    !image->load(path, 0) && image->messages().firstError() == refusal;
            return asExpected ? std::string() : "not refused so by both readers";
        };
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        EXPECT_EXIT(exitWithPeakGrowth(refused, 96, folder.path()), testing::ExitedWithCode(0), "")
            << "both readers refuse it with: " << refusal;
    }
}

// A file of samples of more than 8 bits or of a coding process the decoder does not know is refused for what
// it is, by the read and by the information reader; so is a damaged file.
TEST(JpegRefusals, SamplesOfMoreThanEightBitsAndOtherProcessesAreNotSupported)
{
    ScratchFolder folder;
    ASSERT_TRUE(writeJpeg(folder / "eight.jpg", 16, 16, JpegColours::Rgb, texture));
    const std::string eight = readBytes(folder / "eight.jpg");
    const auto withPrecision = [&](char bits) {
        std::string bytes = eight;
        bytes[frameHeader(bytes) + 4] = bits;
        return bytes;
    };
    const auto withFrameMarker = [&](char marker) {
        std::string bytes = eight;
        bytes[frameHeader(bytes) + 1] = marker;
        return bytes;
    };
    std::string garbled = eight;
    // A frame header shorter than its components.
    garbled[frameHeader(garbled) + 3] = 8;
    const struct
    {
        const char* name;
        std::string bytes;
        std::string refusal;
    } cases[] = {
        {"twelve.jpg", withPrecision(12), "is a JPEG file of 12-bit samples: 12-bit JPEG is not supported"},
        {"sixteen.jpg", withPrecision(16), "is a JPEG file of 16-bit samples: 16-bit JPEG is not supported"},
        {"lossless.jpg", withFrameMarker('\xC3'), "is a lossless JPEG file: lossless JPEG is not supported"},
        {"hierarchical.jpg", withFrameMarker('\xC5'),
         "is a hierarchical JPEG file: hierarchical JPEG is not supported"},
        {"garbled.jpg", garbled, "is a damaged JPEG file: Bogus marker length"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder / c.name;
        ASSERT_TRUE(writeBytes(path, c.bytes));
        auto image = MImage::Create();
        EXPECT_FALSE(image->load(path, 0));
        EXPECT_EQ(image->messages().firstError(), "\"" + path + "\" " + c.refusal);
        NCore::MessageLog log;
        EXPECT_FALSE(MImageInfo::Create(path, &log));
        EXPECT_EQ(log.firstError(), "\"" + path + "\" " + c.refusal);
    }
}

namespace {

// The blocks between two restart markers that the file declares (its DRI segment); 0 without one.
unsigned restartIntervalOf(const std::string& bytes)
{
    for (std::size_t at = 2; at + 4 <= bytes.size() && static_cast<unsigned char>(bytes[at]) == 0xFF;) {
        const unsigned marker = static_cast<unsigned char>(bytes[at + 1]);
        const std::size_t length = (std::size_t(static_cast<unsigned char>(bytes[at + 2])) << 8) |
                                   static_cast<unsigned char>(bytes[at + 3]);
        if (marker == 0xDD && length == 4)
            return (unsigned(static_cast<unsigned char>(bytes[at + 4])) << 8) |
                   static_cast<unsigned char>(bytes[at + 5]);
        if (marker == 0xDA)
            return 0;
        at += 2 + length;
    }
    return 0;
}

} // namespace

// A large picture is encoded in bands of rows side by side: its file is the one libjpeg writes alone with the
// restart interval of a band, byte for byte, at any thread count, and it decodes to the picture of the file
// libjpeg writes without restarts.
TEST(JpegBands, ALargePictureIsTheFileOfOneEncoderWithRestarts)
{
    struct Case
    {
        unsigned width;
        unsigned height;
        unsigned channels;
        bool banded;
    };
    // Landscape and portrait, sides of no whole block, grey, very wide and very thin, and one small enough
    // for a single band.
    const Case cases[] = {
        {1200, 1001, 3, true}, {997, 2000, 1, true}, {20000, 64, 3, true},
        {16, 33000, 1, true},  {300, 200, 3, false},
    };
    ScratchFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height) + " x " +
                     std::to_string(c.channels));
        const SampleFunction sample = [](unsigned x, unsigned y, unsigned channel) {
            return (x * 7 + y * 13 + channel * 50 + (x * y) % 31) % 256;
        };
        auto image = MImage::Create(int(c.width), int(c.height), 1, c.channels);
        float* pixels = image->getPixels();
        for (unsigned channel = 0; channel < c.channels; ++channel)
            for (unsigned y = 0; y < c.height; ++y)
                for (unsigned x = 0; x < c.width; ++x)
                    pixels[(std::size_t(channel) * c.height + y) * c.width + x] =
                        float(sample(x, y, channel));
        std::string written;
        for (const int threads : {1, 8}) {
            const NCore::BandSchedule::Override schedule(NCore::BandSchedule::Settings{nullptr, threads, 0});
            const std::string path = folder / ("written-" + std::to_string(threads) + ".jpg");
            ASSERT_TRUE(image->save(path, Bits8));
            const std::string bytes = fileBytes(path);
            if (written.empty())
                written = bytes;
            else
                EXPECT_TRUE(bytes == written) << "the file depends on the thread count";
        }
        const unsigned interval = restartIntervalOf(written);
        EXPECT_EQ(interval > 0, c.banded);
        const JpegColours colours = c.channels == 1 ? JpegColours::Grey : JpegColours::Rgb;
        JpegOptions options;
        options.quality = 100;
        options.fullChroma = true;
        options.restartInterval = interval;
        ASSERT_TRUE(writeJpeg(folder / "alone.jpg", c.width, c.height, colours, sample, options));
        EXPECT_TRUE(fileBytes(folder / "alone.jpg") == written) << "not the file of one encoder";

        options.restartInterval = 0;
        ASSERT_TRUE(writeJpeg(folder / "plain.jpg", c.width, c.height, colours, sample, options));
        auto banded = MImage::Create();
        auto plain = MImage::Create();
        ASSERT_TRUE(banded->load(folder / "written-1.jpg", 0));
        ASSERT_TRUE(plain->load(folder / "plain.jpg", 0));
        EXPECT_TRUE(banded->messages().empty());
        EXPECT_TRUE(samePixels(banded, plain));
    }
}

namespace {

// Detail in every block and every channel, with edges that the colour's upsampling blends across rows.
unsigned busySample(unsigned x, unsigned y, unsigned c)
{
    return (x * 7 + y * 13 + c * 71 + ((x * y) >> 3) + ((x / 5 + y / 3) % 2) * 90) & 255u;
}

// The bytes this process has read from files so far, over all its threads.
uint64_t bytesReadByProcess()
{
    std::ifstream io("/proc/self/io");
    std::string key;
    uint64_t value = 0;
    while (io >> key >> value)
        if (key == "rchar:")
            return value;
    return 0;
}

// The picture of the file at 1/reduction (1 for the whole), with the warnings the read gave, decoded in
// bands side by side or serially, and the bytes the read took from the file.
struct JpegRead
{
    MImage::Shared image;
    std::vector<std::string> warnings;
    bool loaded = false;
    uint64_t bytesRead = 0;
};

JpegRead readJpeg(const std::string& path, unsigned reduction, HelperThreads use)
{
    setHelperThreads(use);
    JpegRead read;
    read.image = MImage::Create();
    const uint64_t before = bytesReadByProcess();
    read.loaded = reduction == 1 ? read.image->load(path, 0) : read.image->loadReduced(path, reduction);
    read.bytesRead = bytesReadByProcess() - before;
    read.warnings = read.image->messages().texts(NCore::MessageLog::Severity::Warning);
    setHelperThreads(HelperThreads::WhileProcessorsAreFree);
    return read;
}

// Whether a read went through the decoders of bands, each of which reads the file from its start up to its
// band's end: it read a good part of the file more than the serial read did.
bool readByBands(const JpegRead& read, const JpegRead& serial, const std::string& path)
{
    return read.bytesRead > serial.bytesRead + std::filesystem::file_size(path) / 4;
}

} // namespace

// A baseline picture decoded in bands of rows side by side, each band's decoder passing over the rows above
// it, gives every sample the serial decode gives, whatever the sampling of its colour, its channels, its
// restart markers, its size and the reduction; a picture turned by its camera is stored turned the same.
TEST(JpegBands, APictureDecodedInBandsIsTheSerialDecodesSampleForSample)
{
    ScratchFolder folder;
    JpegOptions halved; // 4:2:0
    halved.quality = 90;
    JpegOptions across = halved;
    across.halfWidthChroma = true;
    JpegOptions full = halved;
    full.fullChroma = true;
    JpegOptions restarts = halved;
    restarts.restartInterval = 5;
    JpegOptions turned = halved;
    turned.app1 = exifOrientationSegment(6);
    JpegOptions mirrored = halved;
    mirrored.app1 = exifOrientationSegment(2);
    const struct
    {
        const char* name;
        unsigned width;
        unsigned height;
        JpegColours colours;
        JpegOptions options;
    } cases[] = {
        {"4:2:0", 240, 176, JpegColours::Rgb, halved},
        {"4:2:0, sides no multiple of 16", 203, 157, JpegColours::Rgb, halved},
        {"4:2:2", 203, 157, JpegColours::Rgb, across},
        {"4:4:4", 203, 157, JpegColours::Rgb, full},
        {"grey", 203, 157, JpegColours::Grey, halved},
        {"Adobe CMYK", 203, 157, JpegColours::AdobeCmyk, halved},
        {"restart markers", 203, 157, JpegColours::Rgb, restarts},
        {"a few rows tall", 301, 5, JpegColours::Rgb, halved},
        {"two rows tall", 64, 2, JpegColours::Rgb, halved},
        {"turned by its Exif data", 203, 157, JpegColours::Rgb, turned},
        {"mirrored by its Exif data", 203, 157, JpegColours::Rgb, mirrored},
    };
    int number = 0;
    for (const auto& c : cases) {
        const std::string path = folder / ("bands-" + std::to_string(++number) + ".jpg");
        ASSERT_TRUE(writeJpeg(path, c.width, c.height, c.colours, busySample, c.options)) << c.name;
        for (const unsigned reduction : {1u, 2u, 4u, 8u}) {
            SCOPED_TRACE(std::string(c.name) + " at 1/" + std::to_string(reduction));
            const JpegRead serial = readJpeg(path, reduction, HelperThreads::Never);
            const JpegRead banded = readJpeg(path, reduction, HelperThreads::Always);
            ASSERT_TRUE(serial.loaded && banded.loaded);
            // Bands of one row at least: a picture of one row is decoded whole.
            const unsigned decodedRows = (c.height + reduction - 1) / reduction;
            EXPECT_EQ(readByBands(banded, serial, path), decodedRows >= 2);
            EXPECT_TRUE(samePixels(banded.image, serial.image));
            EXPECT_TRUE(banded.warnings.empty()) << banded.warnings.front();
            EXPECT_TRUE(serial.warnings.empty()) << serial.warnings.front();
        }
    }
}

// As the program reads a large picture: the calling thread's decoder goes on from the top through every band
// no other thread has taken, and the others' decoders take bands from the bottom; however they meet, every
// row is the serial decode's. (Whether the read is in bands at all depends on the machine's load here.)
TEST(JpegBands, ALargePictureReadAsTheProgramReadsItIsTheSerialDecodes)
{
    ScratchFolder folder;
    JpegOptions options;
    options.quality = 90;
    const std::string path = folder / "large.jpg";
    ASSERT_TRUE(writeJpeg(path, 1400, 1000, JpegColours::Rgb, busySample, options));
    for (int round = 0; round < 3; ++round) {
        const JpegRead serial = readJpeg(path, 1, HelperThreads::Never);
        const JpegRead read = readJpeg(path, 1, HelperThreads::WhileProcessorsAreFree);
        ASSERT_TRUE(serial.loaded && read.loaded);
        EXPECT_TRUE(samePixels(read.image, serial.image)) << "round " << round;
        EXPECT_TRUE(read.warnings.empty());
    }
}

// Whatever the bands' decoders meet that the decoder warns of (damage in the middle of the data, a file cut
// short, bytes of padding before its end marker) drops what they decoded: the picture is decoded again
// serially, with the same pixels and the same warnings as a serial read. A progressive file is decoded
// serially alone.
TEST(JpegBands, DamageAndProgressiveFilesAreDecodedAsTheSerialDecodeDoes)
{
    ScratchFolder folder;
    JpegOptions options;
    options.quality = 90;
    ASSERT_TRUE(writeJpeg(folder / "whole.jpg", 240, 176, JpegColours::Rgb, busySample, options));
    const std::string whole = readBytes(folder / "whole.jpg");
    options.progressive = true;
    ASSERT_TRUE(writeJpeg(folder / "progressive.jpg", 240, 176, JpegColours::Rgb, busySample, options));
    std::string damaged = whole;
    // Entropy-coded data in the middle of the scan made of ones (stuffed bytes of 0xFF), which no Huffman
    // code is.
    for (std::size_t at = whole.size() / 2 & ~std::size_t(1); at < whole.size() / 2 + 12; at += 2) {
        damaged[at] = '\xFF';
        damaged[at + 1] = '\0';
    }
    std::string marker = whole;
    // A restart marker the file has no restart interval for ends the scan's data early.
    marker[whole.size() / 2] = '\xFF';
    marker[whole.size() / 2 + 1] = '\xD3';
    const struct
    {
        const char* name;
        std::string bytes;
        // Whether the serial read warns. It passes over the bad codes in silence where the decoder takes its
        // fast path, and the data the scan is left with before its end marker counts as padding: the bands'
        // decoders are told of those bytes all the same.
        bool warned;
        // Whether bands' decoders read it before the serial decode.
        bool banded = true;
    } cases[] = {
        {"garbled.jpg", damaged, false},
        {"marker.jpg", marker, true},
        {"cut.jpg", whole.substr(0, whole.size() * 6 / 10), true},
        {"cut-late.jpg", whole.substr(0, whole.size() - 30), true},
        {"padded.jpg", whole.substr(0, whole.size() - 2) + std::string(16, '\0') + "\xFF\xD9", false},
        {"progressive.jpg", readBytes(folder / "progressive.jpg"), false, false},
    };
    for (const auto& c : cases) {
        const std::string path = folder / c.name;
        ASSERT_TRUE(writeBytes(path, c.bytes));
        for (const unsigned reduction : {1u, 2u}) {
            SCOPED_TRACE(std::string(c.name) + " at 1/" + std::to_string(reduction));
            const JpegRead serial = readJpeg(path, reduction, HelperThreads::Never);
            const JpegRead banded = readJpeg(path, reduction, HelperThreads::Always);
            ASSERT_TRUE(serial.loaded && banded.loaded);
            EXPECT_EQ(readByBands(banded, serial, path), c.banded);
            EXPECT_TRUE(samePixels(banded.image, serial.image));
            EXPECT_EQ(banded.warnings, serial.warnings);
            EXPECT_EQ(serial.warnings.empty(), !c.warned);
        }
    }
}

namespace {

// The bytes of a JPEG file libjpeg writes of a picture `rows` high, its frame declaring it `declared` high,
// which end where its data does: after the data of those rows (for a progressive file, with its first scan),
// its end marker gone. Empty where the file cannot be written.
std::string cutAfterRows(const std::string& path, unsigned width, unsigned rows, unsigned declared,
                         JpegColours colours, const JpegOptions& options, const SampleFunction& sample)
{
    if (!writeJpeg(path, width, rows, colours, sample, options))
        return {};
    const std::string bytes = declaring(readBytes(path), width, declared);
    return options.progressive ? bytes.substr(0, firstScanEnd(bytes)) : withoutEnd(bytes);
}

// A read of a file cut short against libjpeg's decode of it, which makes up rows past the end of the data:
// how many rows from the top the read gives as libjpeg decodes them, sample for sample, and whether the rows
// after those are black (every `step`th of them and the last). A picture its camera turned upside down is
// compared as it lies in the file.
struct CutRows
{
    unsigned asDecoded = 0;
    bool blackBelow = true;
};

CutRows compareWithDecode(const MImage::Shared& image, const JpegSamples& decoded, unsigned step = 1,
                          bool upsideDown = false)
{
    const unsigned w = unsigned(image->getWidth()), h = unsigned(image->getHeight());
    const unsigned channels = unsigned(image->getSpectrum());
    const std::size_t plane = std::size_t(w) * h;
    const float* pixels = image->getPixels();
    const auto row = [&](unsigned y) {
        return upsideDown ? pixels + std::size_t(h - 1 - y) * w : pixels + std::size_t(y) * w;
    };
    const auto rowIs = [&](unsigned y, const std::function<float(unsigned x, unsigned c)>& value) {
        const float* at = row(y);
        for (unsigned c = 0; c < channels; ++c)
            for (unsigned x = 0; x < w; ++x)
                if (at[c * plane + (upsideDown ? w - 1 - x : x)] != value(x, c))
                    return false;
        return true;
    };
    CutRows rows;
    if (decoded.width != w || decoded.components != channels)
        return {0, false};
    while (rows.asDecoded < std::min(h, decoded.height) && rowIs(rows.asDecoded, [&](unsigned x, unsigned c) {
               return float(decoded.samples[(std::size_t(rows.asDecoded) * w + x) * channels + c]);
           }))
        ++rows.asDecoded;
    const auto black = [](unsigned, unsigned) { return 0.0f; };
    for (unsigned y = rows.asDecoded; y < h && rows.blackBelow; y += step)
        rows.blackBelow = rowIs(y, black);
    if (rows.asDecoded < h && rows.blackBelow)
        rows.blackBelow = rowIs(h - 1, black);
    return rows;
}

} // namespace

// A file cut short gives the rows its data reaches as libjpeg decodes them and black below them, where
// libjpeg makes up grey rows in place of the data, as a PNG file cut short shows it: at every reduction,
// serially and in bands, whatever its sampling, restart markers or coding, and for a progressive file cut
// inside its first scan; at most the rest of the band of rows in which the data ends and the next band are
// given as the decoder makes them up. A progressive file cut in a later scan keeps every row, each made of
// the scans before. The warning is the one of a file cut short, from a read and from the information alone.
TEST(JpegCutShort, TheRowsPastTheDataAreBlack)
{
    ScratchFolder folder;
    JpegOptions halved; // 4:2:0
    halved.quality = 90;
    JpegOptions full = halved;
    full.fullChroma = true;
    // Two bands of rows between restarts, as the program's own writer puts them in a large picture.
    JpegOptions restarts = halved;
    restarts.restartInterval = 2 * ((301 + 15) / 16);
    JpegOptions arithmetic = halved;
    arithmetic.arithmetic = true;
    JpegOptions progressive = halved;
    progressive.progressive = true;
    ASSERT_TRUE(writeJpeg(folder / "layers.jpg", 301, 120, JpegColours::Rgb, busySample, progressive));
    const std::string layers = readBytes(folder / "layers.jpg");
    const auto scans = markersIn(layers, 0xDA);
    ASSERT_GE(scans.size(), 5u);
    const std::string lastRows = "is cut short: its last rows are missing";
    const struct
    {
        const char* name;
        std::string bytes;
        unsigned height;
        // The rows the data holds, and the most rows a read may give as the decoder makes them (the end of
        // the band after those rows), at full size.
        unsigned held;
        unsigned most;
        std::string said;
    } cases[] = {
        {"4:2:0, 3000 x 2000 cut at half",
         cutAfterRows(folder / "a.jpg", 3000, 1000, 2000, JpegColours::Rgb, halved, busySample), 2000, 1000,
         1024, lastRows},
        {"4:4:4", cutAfterRows(folder / "b.jpg", 301, 60, 120, JpegColours::Rgb, full, busySample), 120, 60,
         72, lastRows},
        {"grey", cutAfterRows(folder / "c.jpg", 301, 60, 120, JpegColours::Grey, halved, busySample), 120, 60,
         72, lastRows},
        {"restart markers",
         cutAfterRows(folder / "d.jpg", 301, 60, 120, JpegColours::Rgb, restarts, busySample), 120, 60, 80,
         lastRows},
        {"arithmetic coded",
         cutAfterRows(folder / "e.jpg", 301, 60, 120, JpegColours::Rgb, arithmetic, busySample), 120, 60, 80,
         lastRows},
        {"progressive, cut in its first scan",
         cutAfterRows(folder / "f.jpg", 301, 60, 120, JpegColours::Rgb, progressive, busySample), 120, 60, 80,
         lastRows},
        {"progressive, cut in a later scan", layers.substr(0, (scans[3] + scans[4]) / 2), 120, 120, 120,
         "is cut short: part of its picture lacks detail"},
    };
    int number = 0;
    for (const auto& c : cases) {
        const std::string path = folder / ("cut-" + std::to_string(++number) + ".jpg");
        ASSERT_FALSE(c.bytes.empty()) << c.name;
        ASSERT_TRUE(writeBytes(path, c.bytes));
        const std::vector<std::string> said{"\"" + path + "\" " + c.said};
        NCore::MessageLog log;
        EXPECT_TRUE(MImageInfo::Create(path, &log)) << c.name;
        EXPECT_EQ(log.texts(NCore::MessageLog::Severity::Warning), said) << c.name;
        for (const unsigned reduction : {1u, 2u, 4u, 8u}) {
            const JpegSamples decoded = decodeJpeg(path, reduction);
            const auto reduced = [reduction](unsigned rows) { return (rows + reduction - 1) / reduction; };
            for (const HelperThreads use : {HelperThreads::Never, HelperThreads::Always}) {
                SCOPED_TRACE(std::string(c.name) + " at 1/" + std::to_string(reduction) +
                             (use == HelperThreads::Always ? " in bands" : " serially"));
                const JpegRead read = readJpeg(path, reduction, use);
                ASSERT_TRUE(read.loaded) << read.image->messages().errorText();
                EXPECT_EQ(read.warnings, said);
                ASSERT_EQ(read.image->getHeight(), reduced(c.height));
                const CutRows rows = compareWithDecode(read.image, decoded);
                EXPECT_GE(rows.asDecoded, reduced(c.held));
                EXPECT_LE(rows.asDecoded, reduced(c.most));
                EXPECT_TRUE(rows.blackBelow);
            }
        }
    }
}

// A CMYK file cut short is black past its data too, not the colour of the inks libjpeg makes up there; a file
// its camera turned is turned with its black: its missing rows are the upright picture's top rows, or a
// column at one side.
TEST(JpegCutShort, ACutCmykOrTurnedFileIsBlackWhereItsRowsAreMissing)
{
    ScratchFolder folder;
    JpegOptions options;
    options.quality = 90;
    ASSERT_TRUE(writeJpeg(folder / "inks.jpg", 301, 60, JpegColours::AdobeCmyk, busySample, options));
    const std::string inks = folder / "inks-cut.jpg";
    ASSERT_TRUE(
        writeBytes(inks, cutAfterRows(inks, 301, 60, 120, JpegColours::AdobeCmyk, options, busySample)));
    auto whole = MImage::Create();
    auto cut = MImage::Create();
    ASSERT_TRUE(whole->load(folder / "inks.jpg", 0));
    ASSERT_TRUE(cut->load(inks, 0));
    ASSERT_EQ(cut->getHeight(), 120u);
    // Rows held whole, above the band in which the data ends, as the whole file's; the rows past the band
    // after it black.
    for (unsigned y = 0; y < 48; ++y)
        for (unsigned x = 0; x < 301; x += 5)
            ASSERT_EQ(pixelOf(cut, x, y), pixelOf(whole, x, y)) << x << "," << y;
    for (unsigned y = 80; y < 120; ++y)
        for (unsigned x = 0; x < 301; x += 5)
            ASSERT_EQ(pixelOf(cut, x, y), std::vector<float>(3, 0.0f)) << x << "," << y;

    const std::string lying = folder / "plain.jpg";
    ASSERT_TRUE(writeBytes(lying, cutAfterRows(lying, 301, 60, 120, JpegColours::Rgb, options, busySample)));
    auto plain = MImage::Create();
    ASSERT_TRUE(plain->load(lying, 0));
    for (const unsigned value : {3u, 6u, 8u}) {
        SCOPED_TRACE(value);
        JpegOptions tagged = options;
        tagged.app1 = exifOrientationSegment(value);
        const std::string path = folder / ("turned-" + std::to_string(value) + ".jpg");
        ASSERT_TRUE(writeBytes(path, cutAfterRows(path, 301, 60, 120, JpegColours::Rgb, tagged, busySample)));
        for (const HelperThreads use : {HelperThreads::Never, HelperThreads::Always}) {
            const JpegRead read = readJpeg(path, 1, use);
            ASSERT_TRUE(read.loaded) << read.image->messages().errorText();
            EXPECT_TRUE(samePixels(read.image, turned(plain, value)));
        }
    }
    // The file's last row, which the turns above put at the top or at a side.
    for (unsigned x = 0; x < 301; x += 5)
        ASSERT_EQ(pixelOf(plain, x, 119), std::vector<float>(3, 0.0f)) << x;
}

// A file that declares a picture of gigabytes and holds a few rows of it costs what it holds: the decoder
// stops where its rows are made up, and the rows past them, black, are left to the system's zero pages. So
// it is read whole, serially and in bands, and at a reduced size, for a baseline file, one whose data is
// arithmetic coded, a progressive one cut in its first scan, and one its camera turned upside down; the
// rows held are libjpeg's decode of them, and the information is a header's cost. Measured in a process
// of its own.
TEST(JpegCutShort, AFileDeclaringALargePictureCostsWhatItHolds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    ScratchFolder folder;
    const unsigned side = 16384;
    // Detail that compresses well: the file stays small.
    const SampleFunction stripes = [](unsigned x, unsigned y, unsigned c) {
        return (x / 64 + y * 3 + c * 40) % 256;
    };
    JpegOptions plain;
    plain.quality = 90;
    JpegOptions arithmetic = plain;
    arithmetic.arithmetic = true;
    JpegOptions progressive = plain;
    progressive.progressive = true;
    JpegOptions upsideDown = plain;
    upsideDown.app1 = exifOrientationSegment(3);
    const struct
    {
        const char* name;
        JpegOptions options;
    } cases[] = {
        {"baseline", plain},
        {"arithmetic", arithmetic},
        {"progressive", progressive},
        {"upside-down", upsideDown},
    };
    // 32 rows of data: the rows past the band after them are made up. A band is 16 rows (4:2:0).
    const unsigned held = 32, most = 48, band = 16;
    for (const auto& c : cases) {
        const std::string path = folder / (std::string(c.name) + ".jpg");
        const std::string bytes = cutAfterRows(path, side, held, side, JpegColours::Rgb, c.options, stripes);
        ASSERT_FALSE(bytes.empty());
        ASSERT_TRUE(writeBytes(path, bytes));
        ASSERT_LT(bytes.size(), 128u * 1024) << c.name;
        // libjpeg's rows of the data, from the same bytes declaring a picture a few bands high: the rows it
        // holds do not depend on how many rows it declares below them, and a progressive file's coefficients
        // for the whole declared picture would take gigabytes.
        const std::string small = folder / (std::string(c.name) + "-small.jpg");
        ASSERT_TRUE(writeBytes(small, declaring(bytes, side, most + 2 * band)));
        const std::string said = "\"" + path + "\" is cut short: its last rows are missing";
        for (const HelperThreads use : {HelperThreads::Never, HelperThreads::Always}) {
            const std::string name =
                std::string(c.name) + (use == HelperThreads::Always ? " in bands" : " serially");
            SCOPED_TRACE(name);
            const auto read = [&]() -> std::string {
                for (const unsigned reduction : {1u, 2u, 8u}) {
                    const std::string at = " at 1/" + std::to_string(reduction);
                    const JpegRead read = readJpeg(path, reduction, use);
                    if (!read.loaded)
                        return "not read" + at + ": " + read.image->messages().errorText();
                    if (read.warnings != std::vector<std::string>{said})
                        return "not the warning of a file cut short" + at;
                    if (read.image->getWidth() != side / reduction ||
                        read.image->getHeight() != side / reduction)
                        return "not read at its size" + at;
                    const CutRows rows =
                        compareWithDecode(read.image, decodeJpeg(small, reduction, (most + band) / reduction),
                                          61, c.options.app1.size() > 0);
                    if (rows.asDecoded < held / reduction || rows.asDecoded > most / reduction)
                        return std::to_string(rows.asDecoded) + " rows as libjpeg decodes them" + at;
                    if (!rows.blackBelow)
                        return "not black below the rows held" + at;
                }
                NCore::MessageLog log;
                if (!MImageInfo::Create(path, &log) ||
                    log.texts(NCore::MessageLog::Severity::Warning) != std::vector<std::string>{said})
                    return "not the information of a file cut short";
                return {};
            };
            const uint64_t values = uint64_t(side) * side * 3;
            EXPECT_EXIT(
                exitWithPeakGrowth(read, peakAllowanceMiB(values + values / 4 + values / 64), folder.path()),
                testing::ExitedWithCode(0), "")
                << name;
        }
    }
}
