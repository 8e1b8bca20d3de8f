// Effects that recolour the picture from one tone plane or by a colour: threshold, solarize, colour
// temperature, tint and colour balance.

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"
#include "ImageEffect/GradientMap.h"
#include "ImageEffect/OColorTemperature.h"
#include "ImageEffect/OImageColorBalance.h"
#include "ImageEffect/OImageSolarize.h"
#include "ImageEffect/OImageThreshold.h"
#include "ImageEffect/OImageTint.h"
#include "ImageEffect/PixelHelpers.h"
#include "ImageEffect/PixelRoutines.h"
#include "ImageEffect/ValueRange.h"

#include <algorithm>
#include <cmath>
#include <map>

namespace NImage {

namespace {

// The colours of light from a black body, in kelvin, as 8-bit red, green and blue with the largest at 255:
// rows from which every 100 K between 1000 and 40000 is interpolated.
struct TemperatureRow
{
    // The kelvin values here must be multiples of 100, because they are the keys the rounded
    // lookup asks for.
    int kelvin;
    int red;
    int green;
    int blue;
};

// Rows stand in strictly rising kelvin, each a multiple of 100. The steps of 100 from one row must
// land exactly on the next, and two rows of equal kelvin would make the interpolation divide by
// zero.
constexpr TemperatureRow kTemperatureRows[] = {
    {1000, 255, 56, 0},     {1500, 255, 109, 0},    {1900, 255, 131, 0},    {2000, 255, 137, 18},
    {2700, 255, 169, 87},   {3000, 255, 180, 107},  {4000, 255, 209, 163},  {5000, 255, 228, 206},
    {5500, 255, 236, 224},  {6000, 255, 243, 239},  {6500, 255, 249, 253},  {6600, 254, 249, 255},
    {6700, 252, 247, 255},  {7000, 245, 243, 255},  {8000, 227, 233, 255},  {10000, 204, 219, 255},
    {12000, 191, 211, 255}, {15000, 179, 204, 255}, {20000, 168, 197, 255}, {30000, 159, 191, 255},
    {40000, 155, 188, 255},
};

using TemperatureTable = std::map<int, NCore::RGBColor>;

// Interpolates each pair of neighbouring rows linearly, one map entry per 100 K. For 1700 K the
// pair is 1500 and 1900, the share is 200 / 400 = 0.5, and green becomes 109 + (131 - 109) * 0.5 =
// 120.
TemperatureTable buildTemperatureTable()
{
    TemperatureTable table;
    // Rounding keeps the interpolated components whole numbers, like those of the rows, although
    // the colour holds them as doubles.
    const auto component = [](int from, int to, double share) {
        return std::round(from + (to - from) * share);
    };
    for (std::size_t i = 0; i + 1 < std::size(kTemperatureRows); ++i) {
        const TemperatureRow& low = kTemperatureRows[i];
        const TemperatureRow& high = kTemperatureRows[i + 1];
        // The upper end is included so that the very last row, 40000, gets an entry. A row between
        // two pairs is written twice with the same colour, at share 1 and then at share 0.
        for (int kelvin = low.kelvin; kelvin <= high.kelvin; kelvin += 100) {
            const double share = double(kelvin - low.kelvin) / double(high.kelvin - low.kelvin);
            table[kelvin] =
                NCore::RGBColor{component(low.red, high.red, share), component(low.green, high.green, share),
                                component(low.blue, high.blue, share), 255.0};
        }
    }
    return table;
}

// Built once, on first use, and only read afterwards by every worker.
const TemperatureTable& temperatureTable()
{
    // The language makes threads that arrive during the first call wait until the initialisation
    // is complete, so no lock is needed here.
    static const TemperatureTable table = buildTemperatureTable();
    return table;
}

} // namespace

// Exact lookup: only multiples of 100 from 1000 to 40000 are found. For any other value, such as
// 6550, it answers false and leaves colour as it was.
bool OColorTemperature::getTemperatureColor(int temperature, NCore::RGBColor& colour)
{
    const auto& table = temperatureTable();
    const auto row = table.find(temperature);
    if (row == table.end())
        return false;
    colour = row->second;
    return true;
}

// Holds the temperature within the table, then rounds it to the nearest hundred, halves upwards:
// 6549 gives 6500 and 6550 gives 6600. Since the table has an entry for every hundred in its span,
// the exact lookup then finds one.
bool OColorTemperature::getNearestTemperatureColor(int64_t temperature, NCore::RGBColor& colour)
{
    const auto& table = temperatureTable();
    const int64_t first = table.begin()->first;
    const int64_t last = table.rbegin()->first;
    // Clamping comes before the rounding, so that adding 50 cannot overflow for a huge input and
    // the result fits the int of the exact lookup.
    const int64_t held = std::max(first, std::min(last, temperature));
    const int64_t row = (held + 50) / 100 * 100;
    return getTemperatureColor(static_cast<int>(std::min(last, row)), colour);
}

bool OColorTemperature::doExecute(const TaskShared& task)
{
    return runEffect(task, "Color Temperature", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        NCore::RGBColor colour;
        // A temperature between two rows of the table takes the nearer one.
        if (!getNearestTemperatureColor(valueOf(getTemperature(), task), colour))
            return true;
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            colorFilter(rgb, colour.red, colour.green, colour.blue);
            return true;
        });
    });
}

// Picks one tone plane by the channel index, then hands it to writeThresholdMask with the picture.
// Index 0 is lightness, 1 the stretched luma, 2 to 4 a single colour plane, and anything else the
// average of the three.
bool OImageThreshold::doExecute(const TaskShared& task)
{
    return runEffect(task, "Threshold", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const uint64_t channel = indexOf(getChannel(), task);
        const double threshold = valueOf(getThreshold(), task);
        const bool invert = valueOf(getInvert(), task);
        const bool soft = valueOf(getSoftThreshold(), task);
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            if (isInterrupted(task))
                return false;
            // The lightness plane is compared with the threshold as given. The other tones run on
            // a scale of 255, so there a threshold of 0.5 becomes 127.5.
            const float t =
                channel == 0 ? static_cast<float>(threshold) : static_cast<float>(threshold) * 255.0f;
            ToolkitImage tone;
            switch (channel) {
            case 0:
                tone = lightnessPlane(rgb);
                break;
            case 1:
                tone = lumaPlane(rgb);
                if (isInterrupted(task))
                    return false;
                // Stretching makes the threshold relative to the picture's own range: with luma
                // between 50 and 150, a threshold of 0.5 cuts at an original luma of 100.
                tone.normalize(0.0f, 255.0f);
                break;
            case 2:
            case 3:
            case 4:
                // Indices 2, 3 and 4 stand for planes 0, 1 and 2.
                tone = rgb.get_channel(static_cast<int>(channel - 2));
                break;
            default:
                // The averaging works on rgb itself, so the tone is read back from its first
                // plane.
                averageRGB(rgb);
                tone = rgb.get_channel(0);
                break;
            }
            if (isInterrupted(task))
                return false;
            writeThresholdMask(tone, rgb, t, soft, invert);
            return !isInterrupted(task);
        });
    });
}

// Replaces each pixel by a colour of the toolkit's hue palette, looked up by the pixel's stretched
// luma.
bool OImageSolarize::doExecute(const TaskShared& task)
{
    return runEffect(task, "Solarize", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        // The threshold sets how far up the palette the brightest pixel reaches: 0.5 stretches the
        // luma to 0 to 127.5, so entries 0 to 127 are used, while 1 reaches entry 255.
        const double threshold = valueOf(getThreshold(), task);
        const bool done = onColourChannels(pixels, [&](ToolkitImage& rgb) {
            // The brightest pixels take the palette's last entry, not one past it.
            ToolkitImage tone = lumaPlane(rgb).normalize(0.0f, static_cast<float>(threshold * 255.0));
            const auto& palette = ToolkitImage::HSV_LUT256();
            cimg_forXYZ(tone, x, y, z)
            {
                const float index = tone(x, y, z);
                // The fraction is cut off, so 127.5 reads entry 127. The comparison is also false
                // for a value that is not a number, which then takes entry 0 instead of going
                // through an undefined conversion.
                const int entry = index > 0.0f ? static_cast<int>(index) : 0;
                // A threshold above 1 stretches the luma beyond 255. Entries from 256 on have no
                // palette colour and become black, which also keeps the read within the table.
                for (int c = 0; c < 3; ++c)
                    rgb(x, y, z, c) = entry < 256 ? float(palette(entry, 0, 0, c)) : 0.0f;
            }
            return true;
        });
        return done && !isInterrupted(task);
    });
}

// Maps the picture onto a gradient from black through the chosen colour to white. The variance
// type decides whether a weight per pixel goes along with the amount.
bool OImageTint::doExecute(const TaskShared& task)
{
    return runEffect(task, "Tint", [&](NMedia::MImage&, ToolkitImage& pixels) {
        if (isInterrupted(task))
            return false;
        const std::vector<NCore::RGBColor> stops = {NCore::RGBColor{0, 0, 0, 255}, valueOf(getColor(), task),
                                                    NCore::RGBColor{255, 255, 255, 255}};
        const std::string variance = valueOf(getVarianceType(), task);
        const double contrast = valueOf(getVarianceContrast(), task);
        const bool inverse = valueOf(getInverseVariance(), task);
        const auto amount = static_cast<float>(valueOf(getAmount(), task));
        const bool preserve = valueOf(getPreserveBrightness(), task, true);
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            ToolkitImage weight;
            // The names are compared exactly. With any other variance type the weight stays empty,
            // the steps that shape it are skipped, and the gradient map gets a null weight.
            if (variance == "Lightness") {
                weight = valuePlane(rgb);
            } else if (variance == "Chromiance") {
                // Planes 1 and 2 of the converted picture are the two chroma planes, and the
                // weight is their mean: 100 and 180 give 140.
                const ToolkitImage chroma = rgb.get_RGBtoYCbCr();
                weight.assign(rgb.width(), rgb.height(), rgb.depth(), 1);
                cimg_forXYZ(weight, x, y, z) weight(x, y, z) =
                    (chroma(x, y, z, 1) + chroma(x, y, z, 2)) / 2.0f;
            }
            if (!weight.is_empty()) {
                // The contrast step needs a known scale, so the weight is brought to 0 to 255
                // first. With a contrast of about zero both steps are left out.
                if (!aboutZero(contrast)) {
                    weight.normalize(0.0f, 255.0f);
                    adjustContrast(weight, static_cast<float>(contrast), 0.5f);
                }
                if (inverse)
                    invertValues(weight, 0.0f);
                // This must come last: whatever range the contrast and the inversion leave, the
                // gradient map receives weights from 0 to 1.
                weight.normalize(0.0f, 1.0f);
            }
            applyGradientMap(rgb, stops, amount, preserve, weight.is_empty() ? nullptr : &weight);
            return true;
        });
    });
}

// Shifts the three channels by the colour's distance from mid grey and stretches the result to the
// full range. When brightness is to be preserved, the HSV value plane is saved before the shift
// and put back afterwards, so that only hue and saturation change.
bool OImageColorBalance::doExecute(const TaskShared& task)
{
    return runEffect(task, "Color Balance", [&](NMedia::MImage&, ToolkitImage& pixels) {
        return onColourChannels(pixels, [&](ToolkitImage& rgb) {
            if (isInterrupted(task))
                return false;
            ToolkitImage value;
            if (valueOf(getPreserveBrightness(), task, true)) {
                rgb.RGBtoHSV();
                if (isInterrupted(task))
                    return false;
                // get_channel gives a copy, so the saved plane is not touched by the shift and the
                // stretch below.
                value = rgb.get_channel(2);
                if (isInterrupted(task))
                    return false;
                rgb.HSVtoRGB();
            }
            const NCore::RGBColor colour = valueOf(getColor(), task);
            // A component of 128 is neutral. 192 gives (192 - 128) * 2 = 128, and the extremes 0
            // and 255 give -256 and 254.
            const float offsets[3] = {static_cast<float>((colour.red - 128.0) * 2.0),
                                      static_cast<float>((colour.green - 128.0) * 2.0),
                                      static_cast<float>((colour.blue - 128.0) * 2.0)};
            if (isInterrupted(task))
                return false;
            for (int c = 0; c < 3; ++c) {
                // The shared channel refers to rgb's own samples, so the addition changes the
                // picture. Values may leave 0 to 255 here; the stretch after the loop brings them
                // back.
                rgb.get_shared_channel(c) += offsets[c];
                if (isInterrupted(task))
                    return false;
            }
            // A picture whose red, green and blue are all one value has no range to stretch and keeps it.
            stretchToRange(rgb, 0.0f, 255.0f);
            // The value plane is empty unless it was saved above.
            if (!value.is_empty() && valueOf(getPreserveBrightness(), task, true)) {
                rgb.RGBtoHSV();
                if (isInterrupted(task))
                    return false;
                // Assigning to the shared channel copies the saved plane into rgb, which must be
                // in HSV at this point, hence the conversions on both sides.
                rgb.get_shared_channel(2) = value;
                if (isInterrupted(task))
                    return false;
                rgb.HSVtoRGB();
            }
            return !isInterrupted(task);
        });
    });
}

} // namespace NImage
