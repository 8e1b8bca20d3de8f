/*
 * Paints a fixed little scene from arithmetic alone and keeps or checks effect results against it
 * as 16-bit PNGs with a text record. A run is packed by resultOf and handed to a store's check,
 * which writes or compares according to the environment as read when the store was constructed.
 * Samples are mapped from a range lo ... hi to 0 ... 255 for the PNG and mapped back after
 * loading, the range being kept at the end of the record. Records are read in the constructor and
 * written in the destructor, so new ones reach the disk only when the store is destroyed.
 */
#include "GoldenPictures.h"

#include "Core/ThreadPool.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace EffectTest {

namespace fs = std::filesystem;

namespace {

// The scene below uses literal pixel positions made for this size; they do not scale with it, and
// the goldens depend on both.
constexpr int kWidth = 48;
constexpr int kHeight = 32;
// 1e-4 of the range 0 to 255.
constexpr double kTolerance = 0.0255;

// A value in 0 ... 1 that follows no pattern of the position.
float hashed(int x, int y, int salt)
{
    // Unsigned arithmetic wraps by definition, so every platform gets the same noise; in signed
    // int these products would overflow.
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + uint32_t(salt) * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xffffu) / 65535.0f;
}

float mix(float a, float b, float share)
{
    return a + (b - a) * share;
}

// How much of a disc of that radius about (cx, cy) covers the pixel, with a soft edge one pixel wide.
float disc(int x, int y, float cx, float cy, float radius)
{
    const float distance = std::hypot(float(x) - cx, float(y) - cy);
    // With the sun's radius of 3.5 the share is 1 up to a distance of 3, 0.5 at 3.5 and 0 from 4
    // on.
    return std::clamp(radius + 0.5f - distance, 0.0f, 1.0f);
}

// Paints back to front: sky or ground, building, green patch, then the face, so a later layer
// covers the earlier ones and the order decides the picture.
void sceneColour(int x, int y, float (&rgb)[3])
{
    static const float sky[2][3] = {{70, 120, 200}, {200, 180, 150}};
    static const float ground[3] = {90, 110, 50};
    const int horizon = 14;
    if (y < horizon) {
        const float share = float(y) / float(horizon - 1);
        for (int c = 0; c < 3; ++c)
            rgb[c] = mix(sky[0][c], sky[1][c], share);
        const float sun = disc(x, y, 9.0f, 5.0f, 3.5f);
        const float sunColour[3] = {255, 240, 200};
        for (int c = 0; c < 3; ++c)
            rgb[c] = mix(rgb[c], sunColour[c], sun);
    } else {
        // The noise adds up to 35 either way and the slope up to 34 at row 31; the channel as salt
        // gives each colour its own noise.
        for (int c = 0; c < 3; ++c)
            rgb[c] = std::clamp(ground[c] + (hashed(x, y, c) - 0.5f) * 70.0f + float(y - horizon) * 2.0f,
                                0.0f, 255.0f);
    }
    if (x >= 28 && x <= 39 && y >= 4 && y <= 21) {
        // Lights columns 30, 31, 33, 34, 36, 37 and rows 7, 8, 11, 12, 15, 16: nine windows of 2 x
        // 2. The range tests are needed because a negative remainder, as at x = 28, would also
        // pass the others.
        const bool window = (x - 30) % 3 != 2 && x >= 30 && x <= 37 && (y - 7) % 4 < 2 && y >= 7 && y <= 16;
        const float wall[3] = {50, 45, 60};
        const float light[3] = {250, 220, 120};
        for (int c = 0; c < 3; ++c)
            rgb[c] = window ? light[c] : wall[c];
    }
    if (x >= 2 && x <= 11 && y >= 19 && y <= 29) {
        const float screen[3] = {51, 161, 71};
        for (int c = 0; c < 3; ++c)
            rgb[c] = screen[c] + (hashed(x, y, 7 + c) - 0.5f) * 8.0f;
    }
    const float skin[3] = {220, 170, 140};
    const float iris[3] = {40, 30, 30};
    const float pupil[3] = {225, 35, 40};
    // The discs shrink from face to iris to pupil and are blended in that order, so each stays
    // visible inside the one before.
    const float face = disc(x, y, 20.0f, 23.0f, 6.0f);
    const float eye = disc(x, y, 20.0f, 22.0f, 2.5f);
    const float red = disc(x, y, 20.0f, 22.0f, 1.6f);
    for (int c = 0; c < 3; ++c) {
        rgb[c] = mix(rgb[c], skin[c], face);
        rgb[c] = mix(rgb[c], iris[c], eye);
        rgb[c] = mix(rgb[c], pupil[c], red);
    }
}

// The ramp runs from 40 at column 0 to 235 at column 15. The hole is tested first because it lies
// inside the region of noisy alpha, 230 to 255, which would otherwise claim it.
float sceneAlpha(int x, int y)
{
    if (x >= 40 && x <= 45 && y >= 24 && y <= 29)
        return 0.0f;
    if (x < 16)
        return 40.0f + 13.0f * float(x);
    if (y >= 16 && x >= 24)
        return 230.0f + 25.0f * hashed(x, y, 11);
    return 255.0f;
}

std::string sidesOf(const ToolkitImage& pixels)
{
    return std::to_string(pixels.width()) + "x" + std::to_string(pixels.height()) + "x" +
           std::to_string(pixels.depth()) + "x" + std::to_string(pixels.spectrum());
}

// Nine significant digits, which give a float back exactly.
std::string preciseNumber(double value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.9g", value);
    return text;
}

// The record of a result: everything but the samples and the range they were mapped from.
std::string recordOf(const GoldenResult& result)
{
    // Only the number of errors is kept, so a reworded message does not break a golden. Words are
    // parted by single spaces, because check joins them again that way before comparing.
    std::string text = result.done ? "done" : "stopped";
    text += " errors " + std::to_string(result.errors.size());
    text += " sides " + sidesOf(result.pixels);
    text += " image " + std::to_string(result.imageWidth) + "x" + std::to_string(result.imageHeight) + "x" +
            std::to_string(result.imageSpectrum);
    return text;
}

const char* environment(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? value : nullptr;
}

void writeRaw(const std::string& name, const ToolkitImage& pixels)
{
    const char* folder = environment("ZAVREK_GOLDEN_RAW");
    if (!folder)
        return;
    fs::create_directories(folder);
    std::ofstream out(fs::path(folder) / (name + ".f32"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(pixels.data()), std::streamsize(pixels.size() * sizeof(float)));
}

} // namespace

const char* pictureName(GoldenPicture picture)
{
    switch (picture) {
    case GoldenPicture::Rgba:
        return "rgba";
    case GoldenPicture::Rgb:
        return "rgb";
    case GoldenPicture::Grey:
        return "grey";
    case GoldenPicture::GreyAlpha:
        return "greyalpha";
    }
    return "?";
}

ToolkitImage goldenPicture(GoldenPicture picture)
{
    const bool grey = picture == GoldenPicture::Grey || picture == GoldenPicture::GreyAlpha;
    const bool alpha = picture == GoldenPicture::Rgba || picture == GoldenPicture::GreyAlpha;
    const int colours = grey ? 1 : 3;
    // Alpha comes after the last colour: channel 1 for grey, channel 3 for RGB.
    ToolkitImage pixels(kWidth, kHeight, 1, unsigned(colours + (alpha ? 1 : 0)));
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x) {
            float rgb[3];
            sceneColour(x, y, rgb);
            if (grey)
                pixels(x, y, 0, 0) = 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
            else
                for (int c = 0; c < 3; ++c)
                    pixels(x, y, 0, c) = rgb[c];
            if (alpha)
                pixels(x, y, 0, colours) = sceneAlpha(x, y);
        }
    return pixels;
}

// Without an image the pixels stay empty and the sizes 0, so a run that gave no picture still has
// a record to compare.
GoldenResult resultOf(bool done, const std::vector<std::string>& errors, const NMedia::MImage::Shared& image)
{
    GoldenResult result;
    result.done = done;
    result.errors = errors;
    if (!image)
        return result;
    if (const auto* pixels = static_cast<const ToolkitImage*>(image->getImage()))
        result.pixels = *pixels;
    result.imageWidth = image->getWidth();
    result.imageHeight = image->getHeight();
    result.imageSpectrum = image->getSpectrum();
    return result;
}

// Writing removes every PNG of the folder at once, and the destructor records only what was
// checked since. A writing run must therefore cover all cases of the folder, or the others lose
// their goldens.
GoldenStore::GoldenStore(const std::string& folder) : m_folder(folder), m_writing(writing())
{
    if (m_writing) {
        // The cases write their goldens afresh: one of a case that is gone does not stay behind.
        fs::create_directories(m_folder);
        for (const auto& entry : fs::directory_iterator(m_folder))
            if (entry.path().extension() == ".png")
                fs::remove(entry.path());
        return;
    }
    std::ifstream in(fs::path(m_folder) / "goldens.txt");
    std::string line;
    while (std::getline(in, line)) {
        // The first ": " ends the name, so a name must not contain one. A missing file gives no
        // lines, and check then reports each name as unrecorded.
        const auto colon = line.find(": ");
        if (!line.empty() && line[0] != '#' && colon != std::string::npos)
            m_records[line.substr(0, colon)] = line.substr(colon + 2);
    }
}

GoldenStore::~GoldenStore()
{
    if (!m_writing)
        return;
    std::ofstream out(fs::path(m_folder) / "goldens.txt");
    out << "# The goldens of this folder: name: answer, errors, sides of the pixels, the image's record, and "
           "the\n"
           "# range the 16 bits of the PNG span. Written by the tests with ZAVREK_WRITE_GOLDENS=1.\n";
    // The map is sorted by name, so the order of the lines does not depend on the order in which
    // the tests ran.
    for (const auto& [name, record] : m_records)
        out << name << ": " << record << "\n";
}

bool GoldenStore::writing()
{
    const char* value = environment("ZAVREK_WRITE_GOLDENS");
    // Any non-empty value but "0" turns writing on, even "false".
    return value && std::string(value) != "0";
}

std::string GoldenStore::check(const std::string& name, const GoldenResult& result)
{
    // Marked before anything can fail, so that a failing case is not also listed by unchecked.
    m_checked[name] = true;
    writeRaw(name, result.pixels);
    const std::string path = (fs::path(m_folder) / (name + ".png")).string();
    if (m_writing) {
        if (result.pixels.is_empty() || result.pixels.spectrum() > 4)
            return "a result of sides " + sidesOf(result.pixels) + " cannot be kept as a PNG";
        cimg_for(result.pixels, value, float) if (!std::isfinite(*value)) return "the result holds a sample "
                                                                                 "that is not finite";
        float largest = 0.0f;
        const float smallest = result.pixels.min_max(largest);
        // The range is whole numbers and includes 0 ... 255: samples from -3.2 to 260.4 give -4
        // ... 261, and -4 is stored as 0, 261 as 255. The check below lets spans of up to 417
        // through.
        const double lo = std::min(0.0, std::floor(double(smallest)));
        const double hi = std::max(255.0, std::ceil(double(largest)));
        // The 16 bits must still resolve the tolerance over the range.
        if ((hi - lo) / 65535.0 > kTolerance / 4)
            return "the result spans " + preciseNumber(lo) + " to " + preciseNumber(hi) +
                   ", too wide for 16 bits";
        void* mapped = new ToolkitImage((result.pixels - float(lo)) * float(255.0 / (hi - lo)));
        const auto image = NMedia::MImage::Create(mapped);
        if (!image->save(path, NMedia::Bits16))
            return "the golden could not be written: " + image->messages().errorText();
        // Recorded only after the PNG was saved; the range goes last because the reader stops
        // there.
        m_records[name] = recordOf(result) + " range " + preciseNumber(lo) + " " + preciseNumber(hi);
        return std::string();
    }
    const auto found = m_records.find(name);
    if (found == m_records.end())
        return "no golden is recorded; run with ZAVREK_WRITE_GOLDENS=1 to write it";
    std::istringstream record(found->second);
    std::string word;
    std::string expected;
    double lo = 0;
    double hi = 0;
    while (record >> word) {
        if (word == "range") {
            record >> lo >> hi;
            break;
        }
        expected += (expected.empty() ? "" : " ") + word;
    }
    if (recordOf(result) != expected)
        return "the result is \"" + recordOf(result) + "\", the golden \"" + expected + "\"";
    const auto image = NMedia::MImage::Create(0, 0, 0, 0);
    if (!image->load(path, 0))
        return "the golden could not be read: " + image->messages().errorText();
    const auto& stored = *static_cast<const ToolkitImage*>(image->getImage());
    // The loop below indexes the result with the golden's coordinates, so the sides must agree
    // first.
    if (!stored.is_sameXYZC(result.pixels))
        return "the golden has the sides " + sidesOf(stored) + ", the result " + sidesOf(result.pixels);
    double largest = 0.0;
    int at[3] = {0, 0, 0};
    cimg_forXYZC(stored, x, y, z, c)
    {
        // Undoes the mapping of the write: for a range of -4 ... 261 a stored 127.5 becomes 128.5.
        const double golden = lo + double(stored(x, y, z, c)) / 255.0 * (hi - lo);
        const double sample = result.pixels(x, y, z, c);
        // A NaN difference would compare as not larger and pass unseen, so a sample that is not
        // finite counts as a huge one.
        const double difference = std::isfinite(sample) ? std::abs(sample - golden) : 1e30;
        if (difference > largest) {
            largest = difference;
            at[0] = x;
            at[1] = y;
            at[2] = c;
        }
    }
    if (largest > kTolerance)
        return "the result differs from the golden by up to " + preciseNumber(largest) + " (at " +
               std::to_string(at[0]) + ", " + std::to_string(at[1]) + ", channel " + std::to_string(at[2]) +
               ")";
    return std::string();
}

std::vector<std::string> GoldenStore::unchecked() const
{
    std::vector<std::string> names;
    for (const auto& [name, record] : m_records)
        if (!m_checked.count(name))
            names.push_back(name);
    return names;
}

NCore::BandSchedule::Settings goldenSchedule(int threads)
{
    // The settings hold only a pointer to the pool, so it is static and outlives them; all
    // schedules share it.
    static NCore::ThreadPool pool(8);
    NCore::BandSchedule::Settings settings;
    settings.pool = &pool;
    settings.threads = threads;
    // At 2 to 7 threads a picture of 32 rows falls into bands of 7, the last one shorter.
    settings.bandRows = threads >= 8 ? 1 : (threads == 1 ? 0 : 7);
    return settings;
}

} // namespace EffectTest
