#include "ImageEffect/OColorTemperature.h"

#include "ImageEffect/ColourRoutines.h"
#include "ImageEffect/EffectFrame.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>

namespace NImage {

ZAVREK_DEFINE_EFFECT(OColorTemperature, "MImageFilter", OColorTemperature_PARAMETERS,
                     EffectDefinition::effect(type, "Color Temperature", "Color Temperature");)

namespace {

// The colours of light from a black body, in kelvin, as 8-bit red, green and blue with the largest at 255:
// rows from which every 100 K between 1000 and 40000 is interpolated.
struct TemperatureRow
{
    int kelvin;
    int red;
    int green;
    int blue;
};

constexpr TemperatureRow kTemperatureRows[] = {
    {1000, 255, 56, 0},     {1500, 255, 109, 0},    {1900, 255, 131, 0},    {2000, 255, 137, 18},
    {2700, 255, 169, 87},   {3000, 255, 180, 107},  {4000, 255, 209, 163},  {5000, 255, 228, 206},
    {5500, 255, 236, 224},  {6000, 255, 243, 239},  {6500, 255, 249, 253},  {6600, 254, 249, 255},
    {6700, 252, 247, 255},  {7000, 245, 243, 255},  {8000, 227, 233, 255},  {10000, 204, 219, 255},
    {12000, 191, 211, 255}, {15000, 179, 204, 255}, {20000, 168, 197, 255}, {30000, 159, 191, 255},
    {40000, 155, 188, 255},
};

using TemperatureTable = std::map<int, NCore::RGBColor>;

TemperatureTable buildTemperatureTable()
{
    TemperatureTable table;
    const auto component = [](int from, int to, double share) {
        return std::round(from + (to - from) * share);
    };
    for (std::size_t i = 0; i + 1 < std::size(kTemperatureRows); ++i) {
        const TemperatureRow& low = kTemperatureRows[i];
        const TemperatureRow& high = kTemperatureRows[i + 1];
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
    static const TemperatureTable table = buildTemperatureTable();
    return table;
}

} // namespace

bool OColorTemperature::getTemperatureColor(int temperature, NCore::RGBColor& colour)
{
    const auto& table = temperatureTable();
    const auto row = table.find(temperature);
    if (row == table.end())
        return false;
    colour = row->second;
    return true;
}

bool OColorTemperature::getNearestTemperatureColor(int64_t temperature, NCore::RGBColor& colour)
{
    const auto& table = temperatureTable();
    const int64_t first = table.begin()->first;
    const int64_t last = table.rbegin()->first;
    const int64_t held = std::max(first, std::min(last, temperature));
    const int64_t row = (held + 50) / 100 * 100;
    return getTemperatureColor(static_cast<int>(std::min(last, row)), colour);
}

bool OColorTemperature::doExecute(const TaskShared& task)
{
    return runFrame(*this, task, FrameLayout::colour(), [&](EffectFrame& frame) {
        const Params p = readParameters(task);
        NCore::RGBColor colour;
        // A temperature between two rows of the table takes the nearer one.
        if (!getNearestTemperatureColor(p.Temperature, colour))
            return true;
        // The filter and the lightness it gives back work pixel by pixel, so a band filters as the whole
        // would.
        return frame.toolkitRowBands(frame.picture(), 0, [&](ToolkitImage& band, int) {
            colorFilter(band, colour.red, colour.green, colour.blue);
        });
    });
}

} // namespace NImage
