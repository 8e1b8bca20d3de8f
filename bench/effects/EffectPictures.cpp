// Writes what each effect of the effects plug-in makes of the benchmarks' photographic scene (sky, sun,
// clouds, grass hills, a shaded ball, a box, a fine checker and fence posts, with some texture) at 480 x 320,
// as the task engine runs it with the effect's default parameters, one PNG an effect; and contact sheets of
// four results each, labelled, with transparency shown over a checkerboard, to look at many effects at once.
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
#include "tools/PhotoScene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace EffectRuns;

namespace {

// The tiles and sheets take their size from these two as well, but the card's margins in cutOut
// are plain pixel figures that suit 480 x 320 and do not follow a change here.
constexpr int kWidth = 480;
constexpr int kHeight = 320;

// Goes from 0 at edge0 to 1 at edge1 with a flat start and end. The edges may fall as well as
// rise, as in cutOut's 31 to 29: v = 30 gives t = 0.5 and the result 0.5, v = 29 gives 1. They
// must differ, since their difference is the divisor.
float smoothStep(float edge0, float edge1, float v)
{
    const float t = std::clamp((v - edge0) / (edge1 - edge0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}

ToolkitImage scene()
{
    // cutOut writes to channel 3, so the scene has to come with an alpha channel.
    return ZavrekBench::photoScene(kWidth, kHeight, 4);
}

// The scene cut out to a rounded card in the middle with a transparent surround, for the effects that
// work on the picture's outline.
ToolkitImage cutOut(const ToolkitImage& source)
{
    // Works on a copy because main goes on using the opaque source beside the card.
    ToolkitImage pixels(source);
    cimg_forXY(pixels, x, y)
    {
        // dx and dy are the distances outside an inner rectangle of 300 x 160 round the centre,
        // and 0 within it. Pixel (400, 260) gives 10 and 20.
        const float dx = std::max(0.0f, std::abs(x - kWidth / 2.0f) - 150.0f);
        const float dy = std::max(0.0f, std::abs(y - kHeight / 2.0f) - 80.0f);
        // The outline lies where the distance is 30, so the card measures 360 x 220 with corners
        // of radius 30, and the two pixels from 29 to 31 soften its edge. At (400, 260) the
        // distance is about 22.4 and alpha stays 255. The colours under the transparent part are
        // kept; nothing but alpha changes.
        pixels(x, y, 0, 3) = 255.0f * smoothStep(31.0f, 29.0f, std::hypot(dx, dy));
    }
    return pixels;
}

// One run of an effect and how it is named. An empty file or label is replaced by the effect's
// type name in main, and a null setUp leaves the defaults alone.
struct Picture
{
    // Without folder or extension. It has to be unique over the whole table, or a later picture
    // would overwrite an earlier one.
    std::string file;
    std::string label;
    // Called on a newly created operation just before it runs.
    std::function<void(const MOperation::Shared&)> setUp;
    bool cutOutSource = false;
};

struct Effect
{
    // The class name given to the object factory; --only= is matched against it too.
    const char* type;
    std::vector<Picture> pictures; // none: the defaults on the scene
};

// Makes a setUp that sets one number. The closure keeps the name as a pointer, so it must be a
// string literal or outlive the table. When the field does not cast to the parameter class nothing
// is set, and the picture shows the defaults under the variant's label.
std::function<void(const MOperation::Shared&)> real(const char* name, double value)
{
    return [=](const MOperation::Shared& e) { setReal(e, name, value); };
}

std::function<void(const MOperation::Shared&)> colour(const char* name, const NCore::RGBColor& value)
{
    // The lambda holds its own copy of the colour, so a temporary from a braced list may be passed
    // in the table.
    return [=](const MOperation::Shared& e) { setValue<NProcess::MColorParameter>(e, name, value); };
}

// Picks an entry of a choice by its position, so the calls depend on the order of the choices in
// the effect. A field that is not a string choice is left as it is.
void choose(const MOperation::Shared& operation, const char* name, uint64_t index)
{
    if (const auto parameter = NProcess::MStringChoiceParameter::Cast(operation->getField(name)))
        parameter->setCurrentIndex(index);
}

bool save(const ToolkitImage& pixels, const std::filesystem::path& path)
{
    // The image gets a copy of its own, since the caller still needs the pixels for the contact
    // sheet. It travels as an untyped pointer, so it has to be a ToolkitImage, which is what
    // runOnce casts such a pointer back to.
    void* copy = new ToolkitImage(pixels);
    auto image = MImage::Create(copy);
    return image->save(path.string(), NMedia::Bits8);
}

// The picture over a grey checkerboard, opaque, with its label drawn on a dark band at the top.
ToolkitImage tile(const ToolkitImage& pixels, const std::string& label)
{
    // Every tile has the scene's size whatever the effect returned: a smaller result leaves
    // checkerboard at the right and bottom, a larger one is cropped there.
    ToolkitImage shown(kWidth, kHeight, 1, 3, 0.0f);
    cimg_forXY(shown, x, y)
    {
        const bool inside = x < pixels.width() && y < pixels.height();
        // Squares of 12 pixels: (0, 0) has the even sum 0 and gets 150, (12, 0) has the sum 1 and
        // gets 200.
        const float board = ((x / 12 + y / 12) % 2) ? 200.0f : 150.0f;
        // A result without a fourth channel counts as opaque; a place outside the result counts as
        // fully transparent, so the board shows.
        const float alpha = inside && pixels.spectrum() >= 4
                                ? std::clamp(pixels(x, y, 0, 3) / 255.0f, 0.0f, 1.0f)
                            : inside ? 1.0f
                                     : 0.0f;
        for (int c = 0; c < 3; ++c) {
            // When there are fewer than three channels the last one is repeated, so a single grey
            // channel serves for red, green and blue.
            const float value = inside ? pixels(x, y, 0, std::min(c, pixels.spectrum() - 1)) : 0.0f;
            // The value is clamped before mixing, because results may run past 255: 300 at alpha
            // 0.5 over 200 gives 127.5 + 100 = 227.5.
            shown(x, y, 0, c) = std::clamp(value, 0.0f, 255.0f) * alpha + board * (1.0f - alpha);
        }
    }
    const unsigned char white[] = {255, 255, 255};
    const unsigned char black[] = {0, 0, 0};
    // The label goes in as an argument and not as the format, since labels such as "offset 2 % and
    // 3 %" contain percent signs.
    shown.draw_text(4, 3, "%s", white, black, 0.8f, 16, label.c_str());
    return shown;
}

} // namespace

// Returns 0 when everything was written, 1 when the packages, an effect's class or a save failed,
// and 2 for wrong arguments. An effect that merely reports failure does not change the code; it is
// marked in its label and in the index.
int main(int argc, char** argv)
{
    // An option where the folder belongs (--help, a misplaced --only=) would otherwise become a folder of
    // that name.
    if (argc < 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: zavrek-effect-pictures output-folder [--only=name,name...]\n");
        return argc >= 2 && std::string(argv[1]) == "--help" ? 0 : 2;
    }
    const std::filesystem::path folder = argv[1];
    std::vector<std::string> only;
    for (int i = 2; i < argc; ++i) {
        const std::string argument = argv[i];
        // rfind with start 0 tests for the prefix, whose seven characters substr then drops. A
        // second --only= replaces the first.
        if (argument.rfind("--only=", 0) == 0) {
            only = namesOf(argument.substr(7));
        } else {
            std::fprintf(stderr, "zavrek-effect-pictures: unknown argument \"%s\"\n", argv[i]);
            return 2;
        }
    }
    std::error_code error;
    // With an error code the call does not throw; the run goes on and the results of the saves
    // decide the exit code.
    std::filesystem::create_directories(folder, error);

    // Has to come before the loop, which asks the object factory for the effects by class name.
    if (!definePackages("EFFECTPICTURES", "Effect pictures")) {
        std::fprintf(stderr, "The packages could not be defined.\n");
        return 1;
    }

    const auto zoomBlur = real("Amount", 10);
    // An empty list means one picture with the defaults. As soon as a list has entries, the
    // defaults need one of their own, the {"", "", nullptr} at its head. The order here is the
    // order of the index and of the sheets.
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
    // The card is not tried when the source could not be saved.
    bool allWritten = save(source, folder / "source.png") && save(card, folder / "source-cutout.png");
    // These two take the top row of the first sheet, so the effects start on its second row.
    std::vector<ToolkitImage> tiles = {tile(source, "source"), tile(card, "source, cut out")};
    // The index is optional: if it cannot be opened, the pictures are still made and the exit code
    // is unaffected.
    std::FILE* index = std::fopen((folder / "index.txt").string().c_str(), "w");
    for (const auto& effect : effects) {
        if (!chosen(effect.type, only))
            continue;
        // A copy, because the table is const and the blanks are filled in below.
        std::vector<Picture> pictures = effect.pictures;
        if (pictures.empty())
            pictures.push_back({"", "", nullptr});
        for (auto& picture : pictures) {
            if (picture.file.empty())
                picture.file = effect.type;
            if (picture.label.empty())
                picture.label = effect.type;
            // Each picture gets a new operation, so settings of one variant cannot carry over into
            // the next.
            const auto type = NReflection::MObjectFactory::getClass(effect.type);
            const auto operation = type ? MOperation::Cast(type->createObject()) : nullptr;
            if (!operation) {
                std::fprintf(stderr, "%s: no such effect\n", effect.type);
                // An unknown type spoils the exit code but not the run; the other pictures follow.
                allWritten = false;
                continue;
            }
            if (picture.setUp)
                picture.setUp(operation);
            bool done = false;
            // runOnce works on a copy, so source and card stay unchanged for the next effect.
            // Whatever pixels a failed effect left are still saved and shown.
            const ToolkitImage pixels = runOnce(operation, picture.cutOutSource ? card : source, &done);
            // Saved before the flag is combined, so an earlier failure does not keep later
            // pictures from being written.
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
        // A page is 964 x 644: four tiles and a dark gap of 4 pixels between them. Places without
        // a tile on the last sheet stay dark.
        ToolkitImage page(2 * kWidth + 4, 2 * kHeight + 4, 1, 3, 40.0f);
        for (std::size_t i = first; i < std::min(first + 4, tiles.size()); ++i) {
            // Fills row by row: the third tile has i - first = 2, so column 0 and row 1, and is
            // drawn at (0, 324).
            const int column = int(i - first) % 2;
            const int row = int(i - first) / 2;
            page.draw_image(column * (kWidth + 4), row * (kHeight + 4), tiles[i]);
        }
        char name[32];
        std::snprintf(name, sizeof name, "sheet-%02zu.png", sheet);
        // save stands first so that && cannot skip it after an earlier failure.
        allWritten = save(page, folder / name) && allWritten;
    }
    // Counts tiles, so the source and its cut-out are included and the sheets are not.
    std::printf("%zu pictures in %s\n", tiles.size(), folder.string().c_str());
    return allWritten ? 0 : 1;
}
