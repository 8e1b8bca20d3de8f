// Writes what each effect of the effects plug-in makes of a synthetic scene (sky, sun, clouds, grass hills,
// a shaded ball, a box, a fine checker and fence posts, with some texture), as the task engine runs it with
// the effect's default parameters, one PNG an effect; and contact sheets of four results each, labelled,
// with transparency shown over a checkerboard, to look at many effects at once.
//
//   zavrek-effect-pictures output-folder [--only=name,name...]
//
// Effects whose defaults leave the picture as it is are written a second time with settings that show
// what they do. Not a test: its pictures are for a person to judge.

#include "EffectRuns.h"
#include "Media/MImage.h"
#include "Process/MBooleanParameter.h"
#include "Process/MColorParameter.h"
#include "Process/MIntegerParameter.h"
#include "Process/MStringChoiceParameter.h"
#include "Reflection/MObjectFactory.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace EffectRuns;

namespace {

constexpr int kWidth = 480;
constexpr int kHeight = 320;

// A repeatable texture value in -1 .. 1 for a pixel.
float texture(int x, int y, unsigned salt)
{
    uint32_t h = uint32_t(x) * 374761393u + uint32_t(y) * 668265263u + salt * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    h ^= h >> 16;
    return float(h & 0xffff) / 32767.5f - 1.0f;
}

float smoothStep(float edge0, float edge1, float v)
{
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

void mix(float* rgb, const float* colour, float weight)
{
    for (int c = 0; c < 3; ++c)
        rgb[c] = rgb[c] * (1.0f - weight) + colour[c] * weight;
}

ToolkitImage scene()
{
    ToolkitImage pixels(kWidth, kHeight, 1, 4, 255.0f);
    for (int y = 0; y < kHeight; ++y) {
        for (int x = 0; x < kWidth; ++x) {
            float rgb[3];
            // Sky: deep blue overhead to a pale horizon.
            const float up = float(y) / 190.0f;
            const float top[3] = {40, 90, 180};
            const float horizon[3] = {205, 222, 240};
            for (int c = 0; c < 3; ++c)
                rgb[c] = top[c] + (horizon[c] - top[c]) * std::min(1.0f, up);
            // Clouds: soft white blobs.
            const float cloud =
                std::exp(-(std::pow((x - 120.0f) / 70.0f, 2.0f) + std::pow((y - 60.0f) / 18.0f, 2.0f))) +
                std::exp(-(std::pow((x - 190.0f) / 50.0f, 2.0f) + std::pow((y - 48.0f) / 14.0f, 2.0f)));
            const float white[3] = {250, 250, 252};
            mix(rgb, white, std::min(1.0f, cloud) * 0.85f);
            // The sun with a halo.
            const float sunDistance = std::hypot(x - 390.0f, y - 70.0f);
            const float sun[3] = {255, 244, 190};
            mix(rgb, sun,
                std::max(smoothStep(30.0f, 26.0f, sunDistance), 0.35f * std::exp(-sunDistance / 30.0f)));
            // Grass hills with a wavy horizon, darker towards the front, with texture.
            const float ridge = 185.0f + 18.0f * std::sin(x / 55.0f) + 9.0f * std::sin(x / 17.0f + 1.0f);
            // The share of the pixel below the ridge, so that the horizon is smooth.
            const float cover = std::clamp(float(y) - ridge + 0.5f, 0.0f, 1.0f);
            if (cover > 0.0f) {
                const float depth = std::clamp((float(y) - ridge) / 140.0f, 0.0f, 1.0f);
                const float rough = 18.0f * texture(x, y, 1) + 10.0f * texture(x / 3, y / 3, 2);
                const float grass[3] = {51.0f + 20.0f * (1.0f - depth) + 0.6f * rough,
                                        161.0f - 50.0f * depth + rough, 71.0f - 30.0f * depth + 0.6f * rough};
                mix(rgb, grass, cover);
            }
            // Fence posts on the left.
            if (y > 200 && y < 262 && x < 110 && (x % 22) < 5) {
                const float wood[3] = {110, 78, 48};
                const float grain = 12.0f * texture(x, y / 4, 3);
                for (int c = 0; c < 3; ++c)
                    rgb[c] = wood[c] + grain;
            }
            // A shaded red ball.
            const float bx = x - 170.0f;
            const float by = y - 240.0f;
            const float ball = std::hypot(bx, by);
            if (ball < 42.0f) {
                const float light = std::clamp(1.0f - std::hypot(bx + 14.0f, by + 16.0f) / 60.0f, 0.0f, 1.0f);
                const float red[3] = {120.0f + 135.0f * light, 20.0f + 90.0f * light * light,
                                      25.0f + 80.0f * light * light};
                mix(rgb, red, smoothStep(42.0f, 40.5f, ball));
            }
            // A blue box with a lit face and a dark side.
            if (x >= 270 && x < 350 && y >= 200 && y < 285) {
                const float face[3] = {40.0f + 0.4f * (y - 200), 70.0f + 0.5f * (y - 200),
                                       190.0f - 0.6f * (x - 270)};
                for (int c = 0; c < 3; ++c)
                    rgb[c] = face[c];
            } else if (x >= 350 && x < 372 && y >= 190 + (372 - x) / 2 && y < 285 - (x - 350) / 3) {
                const float side[3] = {25, 40, 120};
                for (int c = 0; c < 3; ++c)
                    rgb[c] = side[c];
            }
            // A fine black and white checker at the bottom right: small detail and hard edges.
            if (x >= 400 && x < 464 && y >= 248 && y < 312) {
                const float v = (((x - 400) / 8 + (y - 248) / 8) % 2) ? 235.0f : 20.0f;
                rgb[0] = rgb[1] = rgb[2] = v;
            }
            for (int c = 0; c < 3; ++c)
                pixels(x, y, 0, c) = std::clamp(rgb[c], 0.0f, 255.0f);
        }
    }
    return pixels;
}

// The scene cut out to a rounded card in the middle with a transparent surround, for the effects that
// work on the picture's outline.
ToolkitImage cutOut(const ToolkitImage& source)
{
    ToolkitImage pixels(source);
    cimg_forXY(pixels, x, y)
    {
        const float dx = std::max(0.0f, std::abs(x - kWidth / 2.0f) - 150.0f);
        const float dy = std::max(0.0f, std::abs(y - kHeight / 2.0f) - 80.0f);
        pixels(x, y, 0, 3) = 255.0f * smoothStep(31.0f, 29.0f, std::hypot(dx, dy));
    }
    return pixels;
}

struct Picture
{
    std::string file;
    std::string label;
    std::function<void(const MOperation::Shared&)> setUp;
    bool cutOutSource = false;
};

struct Effect
{
    const char* type;
    std::vector<Picture> pictures; // none: the defaults on the scene
};

std::function<void(const MOperation::Shared&)> real(const char* name, double value)
{
    return [=](const MOperation::Shared& e) { setReal(e, name, value); };
}

std::function<void(const MOperation::Shared&)> colour(const char* name, const NCore::RGBColor& value)
{
    return [=](const MOperation::Shared& e) { setValue<NProcess::MColorParameter>(e, name, value); };
}

void choose(const MOperation::Shared& operation, const char* name, uint64_t index)
{
    if (const auto parameter = NProcess::MStringChoiceParameter::Cast(operation->getField(name)))
        parameter->setCurrentIndex(index);
}

bool save(const ToolkitImage& pixels, const std::filesystem::path& path)
{
    void* copy = new ToolkitImage(pixels);
    auto image = MImage::Create(copy);
    return image->save(path.string(), NMedia::Bits8);
}

// The picture over a grey checkerboard, opaque, with its label drawn on a dark band at the top.
ToolkitImage tile(const ToolkitImage& pixels, const std::string& label)
{
    ToolkitImage shown(kWidth, kHeight, 1, 3, 0.0f);
    cimg_forXY(shown, x, y)
    {
        const bool inside = x < pixels.width() && y < pixels.height();
        const float board = ((x / 12 + y / 12) % 2) ? 200.0f : 150.0f;
        const float alpha = inside && pixels.spectrum() >= 4
                                ? std::clamp(pixels(x, y, 0, 3) / 255.0f, 0.0f, 1.0f)
                            : inside ? 1.0f
                                     : 0.0f;
        for (int c = 0; c < 3; ++c) {
            const float value = inside ? pixels(x, y, 0, std::min(c, pixels.spectrum() - 1)) : 0.0f;
            shown(x, y, 0, c) = std::clamp(value, 0.0f, 255.0f) * alpha + board * (1.0f - alpha);
        }
    }
    const unsigned char white[] = {255, 255, 255};
    const unsigned char black[] = {0, 0, 0};
    shown.draw_text(4, 3, "%s", white, black, 0.8f, 16, label.c_str());
    return shown;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: zavrek-effect-pictures output-folder [--only=name,name...]\n");
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    std::vector<std::string> only;
    for (int i = 2; i < argc; ++i)
        if (std::string(argv[i]).rfind("--only=", 0) == 0)
            only = namesOf(std::string(argv[i]).substr(7));
    std::error_code error;
    std::filesystem::create_directories(folder, error);

    if (!definePackages("EFFECTPICTURES", "Effect pictures")) {
        std::fprintf(stderr, "The packages could not be defined.\n");
        return 1;
    }

    const auto zoomBlur = real("Amount", 10);
    const std::vector<Effect> effects = {
        {"OImageRadialBlur",
         {{"", "", nullptr}, {"OImageRadialBlur-Amount3", "Radial Blur, Amount 3", real("Amount", 3)}}},
        {"OImageAngularBlur", {}},
        {"OImageZoomBlur",
         {{"", "", nullptr}, {"OImageZoomBlur-Amount10", "Zoom Blur, Amount 10", zoomBlur}}},
        {"OImageNoiseBlur", {}},
        {"OImageBlurMedian", {}},
        {"OImageSmooth", {}},
        {"OImageSharpen", {}},
        {"OImageWater", {}},
        {"OImageRipple",
         {{"", "", nullptr},
          {"OImageRipple-Amplitude1", "Ripple, Amplitude 1, Frequency 5",
           [](const MOperation::Shared& e) {
               setReal(e, "Amplitude", 1);
               setReal(e, "Frequency", 5);
           }}}},
        {"OImageTwirl", {{"", "", nullptr}, {"OImageTwirl-0.3", "Twirl, Amount 0.3", real("Amount", 0.3)}}},
        {"OImageDeform", {}},
        {"OImageWave",
         {{"", "", nullptr},
          {"OImageWave-Sinusoidal45", "Wave, Sinusoidal, Angle 45",
           [](const MOperation::Shared& e) {
               choose(e, "Shape", 1);
               setReal(e, "Angle", 45);
           }}}},
        {"OImageLensDistorsion",
         {{"", "", nullptr},
          {"OImageLensDistorsion-0.5", "Lens, Distorsion 0.5",
           [](const MOperation::Shared& e) { setReal(e, "Distorsion", 0.5); }},
          {"OImageLensDistorsion-Zoom2", "Lens, Zoom 2",
           [](const MOperation::Shared& e) { setReal(e, "Zoom", 2); }}}},
        {"OImagePixelize",
         {{"", "", nullptr}, {"OImagePixelize-4", "Pixelize, Pixel Size 4", real("PixelSize", 4)}}},
        {"OImageGrain", {}},
        {"OImageColorCurves", {}},
        {"OImageThreshold",
         {{"", "", nullptr},
          {"OImageThreshold-Soft", "Threshold, soft",
           [](const MOperation::Shared& e) {
               setValue<NProcess::MBooleanParameter>(e, "SoftThreshold", true);
           }}}},
        {"OImageSolarize", {}},
        {"OColorTemperature",
         {{"", "", nullptr},
          {"OColorTemperature-3000", "Color Temperature 3000 K",
           [](const MOperation::Shared& e) {
               setValue<NProcess::MIntegerParameter>(e, "Temperature", 3000);
           }},
          {"OColorTemperature-12000", "Color Temperature 12000 K",
           [](const MOperation::Shared& e) {
               setValue<NProcess::MIntegerParameter>(e, "Temperature", 12000);
           }}}},
        {"OImageColorMask", {}},
        {"OImageChromaKey", {}},
        {"OImageTint",
         {{"", "", nullptr}, {"OImageTint-Orange", "Tint, orange", colour("Color", {255, 150, 50, 255})}}},
        {"OImageColorBalance",
         {{"", "", nullptr},
          {"OImageColorBalance-Warm", "Color Balance, 180 128 100", colour("Color", {180, 128, 100, 255})}}},
        {"OImageEdges", {}},
        {"OImageEdgeGlow", {}},
        {"OImageCartoon", {}},
        {"OImageVignette", {}},
        {"OImageLinearColorGradient", {}},
        {"OImageRadialColorGradient", {}},
        {"OImageDropShadow",
         {{"", "", nullptr, true},
          {"OImageDropShadow-Offset", "Drop Shadow, offset 2 % and 3 %",
           [](const MOperation::Shared& e) {
               setReal(e, "ShadowX", 2);
               setReal(e, "ShadowY", 3);
           },
           true}}},
        {"OImageSoftGlow", {}},
        {"OImageSoftlight", {}},
        // The first half of the catalogue.
        {"OImageBlur", {}},
        {"OImageLinearBlur", {}},
        {"OImageEqualize", {}},
        {"OImageInvert", {}},
        {"OImageAutoLevels", {}},
        {"OImageAutoColor", {}},
        {"OImageBrightness", {}},
        {"OImageUnsharpMask", {}},
        {"OImageColorBoost", {}},
        {"OImageErode", {}},
        {"OImageDilate", {}},
        {"OImageExposure", {}},
        {"OImageVibrance", {}},
        {"OImageHSL", {}},
        {"OImageWaveletDenoise", {}},
        {"OImageRedEye", {}},
        {"OImageSketch", {}},
        {"OImageDOG", {}},
        {"OImageWhiteBalance", {}},
        {"OImageGlow", {}},
        {"OImageDarkGlow", {}},
    };

    const ToolkitImage source = scene();
    const ToolkitImage card = cutOut(source);
    bool allWritten = save(source, folder / "source.png") && save(card, folder / "source-cutout.png");
    std::vector<ToolkitImage> tiles = {tile(source, "source"), tile(card, "source, cut out")};
    std::FILE* index = std::fopen((folder / "index.txt").string().c_str(), "w");
    for (const auto& effect : effects) {
        if (!chosen(effect.type, only))
            continue;
        std::vector<Picture> pictures = effect.pictures;
        if (pictures.empty())
            pictures.push_back({"", "", nullptr});
        for (auto& picture : pictures) {
            if (picture.file.empty())
                picture.file = effect.type;
            if (picture.label.empty())
                picture.label = effect.type;
            const auto type = NReflection::MObjectFactory::getClass(effect.type);
            const auto operation = type ? MOperation::Cast(type->createObject()) : nullptr;
            if (!operation) {
                std::fprintf(stderr, "%s: no such effect\n", effect.type);
                allWritten = false;
                continue;
            }
            if (picture.setUp)
                picture.setUp(operation);
            bool done = false;
            const ToolkitImage pixels = runOnce(operation, picture.cutOutSource ? card : source, &done);
            const bool written = save(pixels, folder / (picture.file + ".png"));
            allWritten = allWritten && written;
            tiles.push_back(tile(pixels, picture.label + (done ? "" : " (failed)")));
            if (index)
                std::fprintf(index, "%s.png\t%s%s\n", picture.file.c_str(), picture.label.c_str(),
                             done ? "" : "\tthe effect reported a failure");
        }
    }
    if (index)
        std::fclose(index);
    // Sheets of two by two tiles.
    for (std::size_t first = 0, sheet = 1; first < tiles.size(); first += 4, ++sheet) {
        ToolkitImage page(2 * kWidth + 4, 2 * kHeight + 4, 1, 3, 40.0f);
        for (std::size_t i = first; i < std::min(first + 4, tiles.size()); ++i) {
            const int column = int(i - first) % 2;
            const int row = int(i - first) / 2;
            page.draw_image(column * (kWidth + 4), row * (kHeight + 4), tiles[i]);
        }
        char name[32];
        std::snprintf(name, sizeof name, "sheet-%02zu.png", sheet);
        allWritten = save(page, folder / name) && allWritten;
    }
    std::printf("%zu pictures in %s\n", tiles.size(), folder.string().c_str());
    return allWritten ? 0 : 1;
}
